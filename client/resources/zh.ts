<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KvApplication</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Faild to load rcc file.</source>
        <translation>加载资源文件失败。</translation>
    </message>
    <message>
        <source>Faild to load qm file.</source>
        <translation>加载翻译文件失败。</translation>
    </message>
    <message>
        <source>Faild to load qss file.</source>
        <translation>加载样式表文件失败。</translation>
    </message>
</context>
<context>
    <name>KvNetwork</name>
    <message>
        <source>--notSupportsSsl</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>KvProgressIndicatorHUD</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>KvUpgreadVersionMangament</name>
    <message>
        <source>The program has a new version and must be upgraded. Cancel will close the program.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>There is a new version of the program, please upgrade.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The upgrade operation has been canceled. The program will close.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Failed to start the upgrade program.</source>
        <translation type="unfinished" />
    </message>
</context>
</TS>
