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
    <name>KvCompanyInfoPage</name>
    <message>
        <source>CompanyLogo </source>
        <translation>企业标志</translation>
    </message>
    <message>
        <source>CompanyName：</source>
        <translation>企业名称：</translation>
    </message>
    <message>
        <source>CompanyBriefIntroduction：</source>
        <translation>企业简介：</translation>
    </message>
</context>
<context>
    <name>KvConferenceController</name>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>There is currently a call.</source>
        <translation>当前有通话正在进行。</translation>
    </message>
    <message>
        <source>Failed to join meeting</source>
        <translation>加入会议失败</translation>
    </message>
    <message>
        <source>Hang up by chairman.</source>
        <translation>主持人已挂断。</translation>
    </message>
    <message>
        <source>Session timer timeout.</source>
        <translation>会话计时超时。</translation>
    </message>
    <message>
        <source>No stream.</source>
        <translation>没有媒体流。</translation>
    </message>
    <message>
        <source>Conf resource has been run out.</source>
        <translation>会议资源已用完。</translation>
    </message>
    <message>
        <source>Invitation failed</source>
        <translation>邀请失败</translation>
    </message>
    <message>
        <source>Invitation sent</source>
        <translation>邀请已发送</translation>
    </message>
    <message>
        <source>Common failed.</source>
        <translation>操作失败。</translation>
    </message>
    <message>
        <source>The param is error.</source>
        <translation>参数错误。</translation>
    </message>
    <message>
        <source>Account or password error.</source>
        <translation>账号或密码错误。</translation>
    </message>
    <message>
        <source>Account locked.</source>
        <translation>账号已锁定。</translation>
    </message>
    <message>
        <source>Ip or device forbiden.</source>
        <translation>IP或设备被禁止。</translation>
    </message>
    <message>
        <source>Account or enterprise is not activated.</source>
        <translation>账号或企业未激活。</translation>
    </message>
    <message>
        <source>Should change password.</source>
        <translation>请修改密码。</translation>
    </message>
    <message>
        <source>Join conference with wrong id or password.</source>
        <translation>会议号或密码错误，无法加入会议。</translation>
    </message>
    <message>
        <source>Conference is locked.</source>
        <translation>会议已锁定。</translation>
    </message>
    <message>
        <source>Not in conference.</source>
        <translation>不在会议中。</translation>
    </message>
    <message>
        <source>Wait callback timeout.</source>
        <translation>等待回应超时。</translation>
    </message>
    <message>
        <source>In process.</source>
        <translation>正在处理中。</translation>
    </message>
    <message>
        <source>Valid when not login.</source>
        <translation>未登录时有效。</translation>
    </message>
</context>
<context>
    <name>KvDetailsOfTheMyMeetingPage</name>
    <message>
        <source>Invite you to the meeting</source>
        <translation>邀请您参加会议</translation>
    </message>
    <message>
        <source>password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Copy this description and go to the [join meeting] page to open it</source>
        <translation>复制此信息，打开[加入会议]页面即可入会</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Copy Successed</source>
        <translation>复制成功</translation>
    </message>
    <message>
        <source>Add to calendar</source>
        <translation>添加到日历</translation>
    </message>
    <message>
        <source>Saved to calendar file</source>
        <translation>已保存日历文件</translation>
    </message>
    <message>
        <source>The calendar file could not be saved.</source>
        <translation>日历文件保存失败。</translation>
    </message>
    <message>
        <source>iCalendar files (*.ics)</source>
        <translation>iCalendar 日历文件 (*.ics)</translation>
    </message>
    <message>
        <source>Scan the QR code above to enter the meeting</source>
        <translation>扫描上方二维码进入会议</translation>
    </message>
</context>
<context>
    <name>KvDirectoryModel</name>
    <message>
        <source>Select all personnel</source>
        <translation>全选人员</translation>
    </message>
    <message>
        <source>Eliminate all department selections</source>
        <translation>取消部门全选</translation>
    </message>
    <message>
        <source>Select all team members</source>
        <translation>全选组员</translation>
    </message>
    <message>
        <source>Cancel group selection</source>
        <translation>取消群组全选</translation>
    </message>
    <message>
        <source>SelectAll</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>CancelSelectAll</source>
        <translation>取消全选</translation>
    </message>
    <message>
        <source>The participants have been selected(</source>
        <translation>已选参会人(</translation>
    </message>
</context>
<context>
    <name>KvDirectoryView</name>
    <message>
        <source>Company</source>
        <translation>企业</translation>
    </message>
    <message>
        <source>outside</source>
        <translation>外部联系人</translation>
    </message>
    <message>
        <source>group</source>
        <translation>群组</translation>
    </message>
    <message>
        <source>Please enter a contact name.</source>
        <translation>请输入联系人姓名。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>KvHelpCenterCommonProblemPage</name>
    <message>
        <source>The help page could not be loaded. Please check the network connection.</source>
        <translation>帮助页面加载失败，请检查网络连接。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>KvHelpCenterFrame</name>
    <message>
        <source>HelpCenter</source>
        <translation>帮助中心</translation>
    </message>
</context>
<context>
    <name>KvHelpViewLoader</name>
    <message>
        <source>The help centre cannot be shown: its module or QtWebEngine is missing.</source>
        <translation>无法显示帮助中心：缺少帮助模块或 QtWebEngine。</translation>
    </message>
</context>
<context>
    <name>KvInviteDlg</name>
    <message>
        <source>Invite participants</source>
        <translation>邀请参会人</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Inviting...</source>
        <translation>邀请中...</translation>
    </message>
    <message>
        <source>invitation has been sent.</source>
        <translation>邀请已发送。</translation>
    </message>
</context>
<context>
    <name>KvInviteFrame</name>
    <message>
        <source>Invite Attendees</source>
        <translation>邀请参会人</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>KvJoinMeetingFlow</name>
    <message>
        <source>You currently have a meeting in progress. Please leave or end the meeting before joining.</source>
        <translation>您当前有会议正在进行，请先离开或结束该会议再加入。</translation>
    </message>
    <message>
        <source>Initialization is not complete. Please try again later.</source>
        <translation>初始化尚未完成，请稍后再试。</translation>
    </message>
    <message>
        <source>The meeting ID cannot be empty.</source>
        <translation>会议ID不能为空。</translation>
    </message>
    <message>
        <source>The meeting password cannot be empty</source>
        <translation>会议密码不能为空</translation>
    </message>
    <message>
        <source>Joining the meeting...</source>
        <translation>正在加入会议...</translation>
    </message>
</context>
<context>
    <name>KvJoinMeetingFrame</name>
    <message>
        <source>Please enter your conference ID</source>
        <translation>请输入会议ID</translation>
    </message>
    <message>
        <source>Please enter your conference password</source>
        <translation>请输入会议密码</translation>
    </message>
    <message>
        <source>Join Conference</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>*You will leave the current meeting at the same time after joining another meeting</source>
        <translation>*加入其他会议后，您将同时离开当前会议</translation>
    </message>
</context>
<context>
    <name>KvLoginFrame</name>
    <message>
        <source>The network request timed out. Please check the network connection.</source>
        <translation>网络请求超时，请检查网络连接。</translation>
    </message>
    <message>
        <source>Please enter account</source>
        <translation>请输入账号</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Get Verification Code.</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Please enter the verification code.</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Verification code login.</source>
        <translation>验证码登录</translation>
    </message>
    <message>
        <source>Verification code login</source>
        <translation>验证码登录</translation>
    </message>
    <message>
        <source>Account login</source>
        <translation>账号登录</translation>
    </message>
    <message>
        <source>The account cannot be empty.</source>
        <translation>账号不能为空。</translation>
    </message>
    <message>
        <source>The password cannot be empty.</source>
        <translation>密码不能为空。</translation>
    </message>
    <message>
        <source>The verification code cannot be empty.</source>
        <translation>验证码不能为空。</translation>
    </message>
    <message>
        <source>Logging...</source>
        <translation>正在登录...</translation>
    </message>
    <message>
        <source>second retransmission</source>
        <translation>秒后重新发送</translation>
    </message>
</context>
<context>
    <name>KvMainFrame</name>
    <message>
        <source>Video Meeting</source>
        <translation>视频会议</translation>
    </message>
    <message>
        <source>Join Meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>My Meetings</source>
        <translation>我的会议</translation>
    </message>
</context>
<context>
    <name>KvMainWindow</name>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>PersonalInfo</source>
        <translation>个人信息</translation>
    </message>
    <message>
        <source>HelpCenter</source>
        <translation>帮助中心</translation>
    </message>
    <message>
        <source>LogOut</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Not Log In</source>
        <translation>未登录</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Close application</source>
        <translation>关闭应用</translation>
    </message>
    <message>
        <source>Do you want to close the application ?</source>
        <translation>确定要关闭应用吗？</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>KvMeetingDays</name>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>Tomorrow</source>
        <translation>明天</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>周六</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>周日</translation>
    </message>
</context>
<context>
    <name>KvMeetingNavigation</name>
    <message>
        <source>Video Meeting</source>
        <translation>视频会议</translation>
    </message>
    <message>
        <source>Join Meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>My Meetings</source>
        <translation>我的会议</translation>
    </message>
</context>
<context>
    <name>KvMyMeetingsFlow</name>
    <message>
        <source>NotStarted</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>Under way</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>To be joined</source>
        <translation>待加入</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>refreshData</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>refreshing</source>
        <translation>刷新中</translation>
    </message>
    <message>
        <source>NoMeeting</source>
        <translation>暂无会议</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Joining the meeting...</source>
        <translation>正在加入会议...</translation>
    </message>
    <message>
        <source>Canceling...</source>
        <translation>正在取消...</translation>
    </message>
    <message>
        <source>You currently have a meeting in progress. Please leave or end the meeting to create another meeting or make an appointment.</source>
        <translation>您当前有会议正在进行，请离开或结束该会议后再创建或预约会议。</translation>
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
    <name>KvParticipantLimit</name>
    <message>
        <source>The current meeting has reached the maximum number of </source>
        <translation>当前会议已达到最大人数 </translation>
    </message>
    <message>
        <source> people.</source>
        <translation> 人。</translation>
    </message>
</context>
<context>
    <name>KvPersonalCenterChrome</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>KvPersonalCenterFrameBase</name>
    <message>
        <source>PersonalInfo</source>
        <translation>个人信息</translation>
    </message>
    <message>
        <source>CompanyInfo</source>
        <translation>企业信息</translation>
    </message>
    <message>
        <source>ServicePlanInfo</source>
        <translation>套餐信息</translation>
    </message>
</context>
<context>
    <name>KvPersonalCenterRules</name>
    <message>
        <source>Not Set</source>
        <translation>未设置</translation>
    </message>
</context>
<context>
    <name>KvPersonalInfoPage</name>
    <message>
        <source>UserLogo </source>
        <translation>用户头像</translation>
    </message>
    <message>
        <source>UserName：</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Phone：</source>
        <translation>手机：</translation>
    </message>
    <message>
        <source>Email：</source>
        <translation>邮箱：</translation>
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
    <name>KvRequestFailureHandler</name>
    <message>
        <source>Login is invalid. Please login again</source>
        <translation>登录已失效，请重新登录</translation>
    </message>
    <message>
        <source>Login is invalid. Please login again.</source>
        <translation>登录已失效，请重新登录。</translation>
    </message>
    <message>
        <source>The network request timed out. Please check the network connection.</source>
        <translation>网络请求超时，请检查网络连接。</translation>
    </message>
    <message>
        <source>The network connection has been disconnected.</source>
        <translation>网络连接已断开。</translation>
    </message>
</context>
<context>
    <name>KvServicePlanFill</name>
    <message>
        <source>No Limit </source>
        <translation>无限制 </translation>
    </message>
    <message>
        <source>expired</source>
        <translation>已过期</translation>
    </message>
</context>
<context>
    <name>KvSessionController</name>
    <message>
        <source>The account is in use and cannot stop the service.</source>
        <translation>账号正在使用中，无法停止服务。</translation>
    </message>
    <message>
        <source>Closing...</source>
        <translation>正在关闭...</translation>
    </message>
    <message>
        <source>The network request timed out. Please check the network connection.</source>
        <translation>网络请求超时，请检查网络连接。</translation>
    </message>
    <message>
        <source>Sdk Disconnected</source>
        <translation>会议引擎已断开</translation>
    </message>
    <message>
        <source>Not Log In</source>
        <translation>未登录</translation>
    </message>
    <message>
        <source>Your account has been signed in elsewhere.</source>
        <translation>您的账号已在其他地方登录。</translation>
    </message>
    <message>
        <source>Logouting...</source>
        <translation>正在退出登录...</translation>
    </message>
</context>
<context>
    <name>KvStartMeetingFlow</name>
    <message>
        <source>Start Conference</source>
        <translation>开始会议</translation>
    </message>
    <message>
        <source>Conference Reservation</source>
        <translation>预约会议</translation>
    </message>
    <message>
        <source> Start Conference</source>
        <translation> 开始会议</translation>
    </message>
    <message>
        <source>conference reservation</source>
        <translation>预约会议</translation>
    </message>
    <message>
        <source> 's Conference</source>
        <translation>的会议</translation>
    </message>
    <message>
        <source>The selected time cannot be later than the current time.</source>
        <translation>所选时间不能早于当前时间。</translation>
    </message>
    <message>
        <source>Initialization is not complete. Please try again later.</source>
        <translation>初始化尚未完成，请稍后再试。</translation>
    </message>
    <message>
        <source>The conference theme cannot be empty.</source>
        <translation>会议主题不能为空。</translation>
    </message>
    <message>
        <source>The conference start time cannot be empty.</source>
        <translation>会议开始时间不能为空。</translation>
    </message>
    <message>
        <source>You currently have a meeting in progress. Please leave or end the meeting to create another meeting or make an appointment.</source>
        <translation>您当前有会议正在进行，请离开或结束该会议后再创建或预约会议。</translation>
    </message>
    <message>
        <source>Reserving...</source>
        <translation>正在预约...</translation>
    </message>
    <message>
        <source>Starting...</source>
        <translation>正在启动...</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Appointment meeting succeeded.</source>
        <translation>预约会议成功。</translation>
    </message>
    <message>
        <source>The current meeting package has expired, please renew or purchase in time.</source>
        <translation>当前会议套餐已过期，请及时续费或购买。</translation>
    </message>
    <message>
        <source>The meeting duration allowed by the current service plan is insufficient.</source>
        <translation>当前服务套餐允许的会议时长不足。</translation>
    </message>
    <message>
        <source>The current meeting has reached the maximum number of </source>
        <translation>当前会议已达到最大人数 </translation>
    </message>
    <message>
        <source> people.</source>
        <translation> 人。</translation>
    </message>
    <message>
        <source>The number of meeting rooms allowed to be created for the current package has been exceeded.</source>
        <translation>当前套餐允许创建的会议室数量已超出上限。</translation>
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
<context>
    <name>KvUserServicePlanPage</name>
    <message>
        <source>servicePlan：</source>
        <translation>服务套餐：</translation>
    </message>
    <message>
        <source>servicePlanDuration：</source>
        <translation>套餐时长：</translation>
    </message>
    <message>
        <source>Number of participants</source>
        <translation>参会人数：</translation>
    </message>
    <message>
        <source>remainingTime：</source>
        <translation>剩余时长：</translation>
    </message>
    <message>
        <source>roomCount：</source>
        <translation>会议室数量：</translation>
    </message>
    <message>
        <source>company：</source>
        <translation>所属企业：</translation>
    </message>
    <message>
        <source>termOfValidity：</source>
        <translation>有效期至：</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
</context>
<context>
    <name>KvVideoMeetingFrame</name>
    <message>
        <source>Conference Theme</source>
        <translation>会议主题</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Participants</source>
        <translation>参会人</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>语音</translation>
    </message>
    <message>
        <source>Pick the start time</source>
        <translation>选择开始时间</translation>
    </message>
</context>
</TS>
