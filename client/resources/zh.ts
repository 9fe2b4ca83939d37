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
    <name>KvLoginFrame</name>
    <message>
        <source>The network request timed out. Please check the network connection.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Please enter account</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Please enter password</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Get Verification Code.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Please enter the verification code.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Verification code login.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Verification code login</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Account login</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The account cannot be empty.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The verification code cannot be empty.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Logging...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>second retransmission</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>KvMainWindow</name>
    <message>
        <source>Exit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PersonalInfo</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>HelpCenter</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>LogOut</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Not Log In</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Close application</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Do you want to close the application ?</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>KvNetwork</name>
    <message>
        <source>--notSupportsSsl</source>
        <translation>--不支持SSL</translation>
    </message>
</context>
<context>
    <name>KvProgressIndicatorHUD</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
</context>
<context>
    <name>KvSessionController</name>
    <message>
        <source>The account is in use and cannot stop the service.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Closing...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Login is invalid. Please login again</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The network request timed out. Please check the network connection.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>The network connection has been disconnected.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sdk Disconnected</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Not Log In</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Your account has been signed in elsewhere.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Logouting...</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>KvUpgreadVersionMangament</name>
    <message>
        <source>The program has a new version and must be upgraded. Cancel will close the program.</source>
        <translation>程序有新版本，必须升级。取消将关闭程序。</translation>
    </message>
    <message>
        <source>There is a new version of the program, please upgrade.</source>
        <translation>程序有新版本，请升级。</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The upgrade operation has been canceled. The program will close.</source>
        <translation>升级操作已取消，程序将关闭。</translation>
    </message>
    <message>
        <source>Failed to start the upgrade program.</source>
        <translation>启动升级程序失败。</translation>
    </message>
</context>
</TS>
