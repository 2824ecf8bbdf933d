<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于 Quorvex</source>
        <translation>About Quorvex</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CBenchDoc</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>CBenchView</name>
    <message>
        <source>驱动器(&amp;D):</source>
        <translation>&amp;Drive:</translation>
    </message>
    <message>
        <source>强制写入访问(&amp;A)</source>
        <translation>Force &amp;write</translation>
    </message>
    <message>
        <source>直接 I/O(&amp;R)</source>
        <translation>Di&amp;rect I/O</translation>
    </message>
    <message>
        <source>传输大小(&amp;Z):</source>
        <translation>Block si&amp;ze:</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>总长度(&amp;L):</source>
        <translation>&amp;Length:</translation>
    </message>
    <message>
        <source>I/O 比较(&amp;C)</source>
        <translation>I/O &amp;compare</translation>
    </message>
    <message>
        <source>交叠 I/O(&amp;O)</source>
        <translation>&amp;Overlapped</translation>
    </message>
    <message>
        <source>两者都不(&amp;N)</source>
        <translation>&amp;Neither</translation>
    </message>
    <message>
        <source>测试模式(&amp;P):</source>
        <translation>&amp;Pattern:</translation>
    </message>
    <message>
        <source>连续运行(&amp;U):</source>
        <translation>Contin&amp;uous:</translation>
    </message>
    <message>
        <source>队列深度(&amp;Q):</source>
        <translation>&amp;Queue depth:</translation>
    </message>
    <message>
        <source>分钟(&amp;M)</source>
        <translation>&amp;Minutes</translation>
    </message>
    <message>
        <source>受控制于(&amp;B):</source>
        <translation>&amp;Adapter:</translation>
    </message>
    <message>
        <source>条纹组(&amp;G):</source>
        <translation>&amp;Group:</translation>
    </message>
    <message>
        <source>开始(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>测试结果</source>
        <translation>Test results</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>传输速率 - MB / 秒</source>
        <translation>Rate - MB / s</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Rising</translation>
    </message>
    <message>
        <source>减少</source>
        <translation>Falling</translation>
    </message>
    <message>
        <source>随机</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>连续运行(&amp;U)</source>
        <translation>Contin&amp;uous</translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>KB/秒</source>
        <translation>KB/s</translation>
    </message>
    <message>
        <source>MB/秒</source>
        <translation>MB/s</translation>
    </message>
    <message>
        <source>GB/秒</source>
        <translation>GB/s</translation>
    </message>
    <message>
        <source>KiB/秒</source>
        <translation>KiB/s</translation>
    </message>
    <message>
        <source>MiB/秒</source>
        <translation>MiB/s</translation>
    </message>
    <message>
        <source>GiB/秒</source>
        <translation>GiB/s</translation>
    </message>
    <message>
        <source>传输速率 - GB / 秒</source>
        <translation>Rate - GB / s</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>详细数据 - </source>
        <translation>Details - </translation>
    </message>
</context>
<context>
    <name>CCompareView</name>
    <message>
        <source>深色: 写入    浅色: 读取</source>
        <translation>Dark: write    Light: read</translation>
    </message>
    <message>
        <source>MB/秒 (对数)</source>
        <translation>MB/s (logarithmic)</translation>
    </message>
    <message>
        <source>MB/秒</source>
        <translation>MB/s</translation>
    </message>
    <message>
        <source>传输大小</source>
        <translation>Transfer size</translation>
    </message>
    <message>
        <source>比较运行</source>
        <translation>Compare Runs</translation>
    </message>
    <message>
        <source>写入和读取</source>
        <translation>Write and read</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>与 %1 相比</source>
        <translation>Compared with %1</translation>
    </message>
    <message>
        <source>导出比较</source>
        <translation>Export Comparison</translation>
    </message>
    <message>
        <source>对数坐标(&amp;L)</source>
        <translation>&amp;Logarithmic axis</translation>
    </message>
    <message>
        <source>打印(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>导出(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>写入 MB/秒</source>
        <translation>Write MB/s</translation>
    </message>
    <message>
        <source>读取 MB/秒</source>
        <translation>Read MB/s</translation>
    </message>
    <message>
        <source>写入 ±%</source>
        <translation>Write ±%</translation>
    </message>
    <message>
        <source>读取 ±%</source>
        <translation>Read ±%</translation>
    </message>
</context>
<context>
    <name>CDetailsDlg</name>
    <message>
        <source>详细数据</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>CDriveCombo</name>
    <message>
        <source>无法读取: %1</source>
        <translation>Cannot be read: %1</translation>
    </message>
    <message>
        <source>文件系统: %1</source>
        <translation>File system: %1</translation>
    </message>
    <message>
        <source>设备: %1</source>
        <translation>Device: %1</translation>
    </message>
    <message>
        <source>设备: %1 (%2)</source>
        <translation>Device: %1 (%2)</translation>
    </message>
    <message>
        <source>可用空间: %1 / %2</source>
        <translation>Free space: %1 of %2</translation>
    </message>
</context>
<context>
    <name>CErrorDlg</name>
    <message>
        <source>I/O 比较错误</source>
        <translation>I/O Compare Errors</translation>
    </message>
    <message>
        <source>在测试时出现以下错误:</source>
        <translation>These errors were found:</translation>
    </message>
    <message>
        <source>转移大小 (kb):</source>
        <translation>Size (kb):</translation>
    </message>
    <message>
        <source>缓冲指数:</source>
        <translation>Index:</translation>
    </message>
    <message>
        <source>预期值:</source>
        <translation>Expected:</translation>
    </message>
    <message>
        <source>实际值:</source>
        <translation>Actual:</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>记录日志到文件(&amp;L)</source>
        <translation>&amp;Log to file</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>Quorvex 帮助</source>
        <translation>Quorvex Help</translation>
    </message>
    <message>
        <source>qrc:/help/quorvex.html</source>
        <comment>the help page in the interface&apos;s language</comment>
        <translation>qrc:/help/quorvex_en.html</translation>
    </message>
</context>
<context>
    <name>CHistoryWindow</name>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>筛选: 主机, 驱动器, 设备, 文件系统或描述</source>
        <translation>Filter: host, drive, device, file system or description</translation>
    </message>
    <message>
        <source>%1 次运行 · %2</source>
        <translation>%1 runs · %2</translation>
    </message>
    <message>
        <source>从历史中删除 %1 次运行?</source>
        <translation>Delete %1 runs from the history?</translation>
    </message>
    <message>
        <source>导出运行</source>
        <translation>Export Runs</translation>
    </message>
    <message>
        <source>正在读取历史记录...</source>
        <translation>Reading the history...</translation>
    </message>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>比较(&amp;C)</source>
        <translation>&amp;Compare</translation>
    </message>
    <message>
        <source>导出(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>刷新(&amp;R)</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>重设大小(&amp;R)	Ctrl+R</source>
        <translation>&amp;Resize to Fit	Ctrl+R</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印预览(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>打印设置(&amp;R)</source>
        <translation>Print Set&amp;up</translation>
    </message>
    <message>
        <source>最近文件</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>标度系数(&amp;F)...</source>
        <translation>Scale &amp;Factor...</translation>
    </message>
    <message>
        <source>帮助主题(&amp;H)</source>
        <translation>&amp;Help Topics</translation>
    </message>
    <message>
        <source>关于 Quorvex(&amp;A)...</source>
        <translation>&amp;About Quorvex...</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>重设窗口大小以适合对话框
重设大小</source>
        <translation>Resize the window to fit the form
Resize to Fit</translation>
    </message>
    <message>
        <source>清空测试结果
新建</source>
        <translation>Clear the test results
New</translation>
    </message>
    <message>
        <source>打开一个现有的测试结果
打开</source>
        <translation>Open existing test results
Open</translation>
    </message>
    <message>
        <source>关闭当前文档
关闭</source>
        <translation>Close the document
Close</translation>
    </message>
    <message>
        <source>保存显示的测试结果
保存</source>
        <translation>Save the test results shown
Save</translation>
    </message>
    <message>
        <source>用一个新名称来保存显示的测试结果
另存为</source>
        <translation>Save the test results shown under a new name
Save As</translation>
    </message>
    <message>
        <source>更改打印机和打印选项
打印设置</source>
        <translation>Change the printer and printing options
Print Setup</translation>
    </message>
    <message>
        <source>打印测试结果
打印</source>
        <translation>Print the test results
Print</translation>
    </message>
    <message>
        <source>查看一个打印页面的图像
打印预览</source>
        <translation>Show a picture of the printed page
Print Preview</translation>
    </message>
    <message>
        <source>显示程序信息, 版本号和版权
关于</source>
        <translation>Show program information, version number and copyright
About</translation>
    </message>
    <message>
        <source>退出 benchmark 程序
退出</source>
        <translation>Quit the benchmark program
Exit</translation>
    </message>
    <message>
        <source>打开帮助
帮助主题</source>
        <translation>Open the help
Help Topics</translation>
    </message>
    <message>
        <source>显示帮助内容和索引
帮助内容和索引</source>
        <translation>Show the help contents and index
Help Contents and Index</translation>
    </message>
    <message>
        <source>显示如何使用帮助
帮助</source>
        <translation>Show how to use the help
Help</translation>
    </message>
    <message>
        <source>显示单击按钮,菜单和窗口的帮助
帮助</source>
        <translation>Show help on the button, menu or window clicked
Help</translation>
    </message>
    <message>
        <source>显示当前任务或命令的帮助
帮助</source>
        <translation>Show help on the current task or command
Help</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏
切换工具栏</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏
切换状态栏</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>要获得帮助, 请按 F1</source>
        <translation>For help, press F1</translation>
    </message>
    <message>
        <source>选择需要得到帮助的对象</source>
        <translation>Select the item you want help on</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>详细数据(&amp;D)...</source>
        <translation>&amp;Details...</translation>
    </message>
    <message>
        <source>显示每个传输大小的速率, IOPS 和延迟
详细数据</source>
        <translation>Show the rate, IOPS and latency of each transfer size
Details</translation>
    </message>
    <message>
        <source>比较运行(&amp;M)...</source>
        <translation>Co&amp;mpare Runs...</translation>
    </message>
    <message>
        <source>历史记录(&amp;I)...</source>
        <translation>H&amp;istory...</translation>
    </message>
    <message>
        <source>在一个图表中比较两到八个测试结果
比较运行</source>
        <translation>Compare two to eight test results in one chart
Compare Runs</translation>
    </message>
    <message>
        <source>显示记录下来的所有运行
历史记录</source>
        <translation>Show every run recorded
History</translation>
    </message>
    <message>
        <source>导出(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>把测试结果导出为 CSV 或 JSON, 把图表导出为 PNG 或 SVG
导出</source>
        <translation>Export the test results as CSV or JSON, the chart as PNG or SVG
Export</translation>
    </message>
    <message>
        <source>把结果表格复制到剪贴板
复制</source>
        <translation>Copy the results table to the clipboard
Copy</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>比较运行</source>
        <translation>Compare Runs</translation>
    </message>
    <message>
        <source>Benchmark 结果 (*.bmk)</source>
        <translation>Benchmark results (*.bmk)</translation>
    </message>
    <message>
        <source>中文(&amp;C)</source>
        <translation>&amp;Chinese</translation>
    </message>
    <message>
        <source>English(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>跟随系统(&amp;S)</source>
        <translation>&amp;System language</translation>
    </message>
    <message>
        <source>语言/Language(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>下次启动时界面使用中文
中文</source>
        <translation>Use Chinese from the next start
Chinese</translation>
    </message>
    <message>
        <source>下次启动时界面使用英文
英文</source>
        <translation>Use English from the next start
English</translation>
    </message>
    <message>
        <source>下次启动时按系统的区域设置选择界面语言
跟随系统</source>
        <translation>Choose the language by the system&apos;s locale from the next start
System language</translation>
    </message>
    <message>
        <source>Quorvex 下次启动时界面将使用英文.</source>
        <translation>Quorvex will use English from its next start.</translation>
    </message>
    <message>
        <source>Quorvex 下次启动时界面将使用中文.</source>
        <translation>Quorvex will use Chinese from its next start.</translation>
    </message>
</context>
<context>
    <name>CScaleDlg</name>
    <message>
        <source>标度系数</source>
        <translation>Scale Factor</translation>
    </message>
    <message>
        <source>完整标度值:</source>
        <translation>Full scale:</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>MB/秒.</source>
        <translation>MB/s.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CStopDlg</name>
    <message>
        <source>Benchmark 正在处理.  请稍候....</source>
        <translation>Benchmarking.  Please wait....</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DocumentPrompts</name>
    <message>
        <source>Benchmark 结果 (*.bmk);;所有文件 (*.*)</source>
        <translation>Benchmark results (*.bmk);;All files (*.*)</translation>
    </message>
    <message>
        <source>要保存更改到 %1 吗?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> (否)</source>
        <translation> (No)</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>ExportFormats</name>
    <message>
        <source>CSV 表格 (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>JSON 数据 (*.json)</source>
        <translation>JSON data (*.json)</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>SVG 矢量图 (*.svg)</source>
        <translation>SVG vector image (*.svg)</translation>
    </message>
</context>
<context>
    <name>FiguresText</name>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source> MB/秒</source>
        <translation> MB/s</translation>
    </message>
    <message>
        <source>, 平均 %1, p50 %2, p99 %3, p99.9 %4, 最大 %5 µs</source>
        <translation>, mean %1, p50 %2, p99 %3, p99.9 %4, max %5 µs</translation>
    </message>
    <message>
        <source>大小 KB</source>
        <translation>Size KB</translation>
    </message>
    <message>
        <source>阶段</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>MB/秒</source>
        <translation>MB/s</translation>
    </message>
    <message>
        <source>平均 µs</source>
        <translation>Mean µs</translation>
    </message>
    <message>
        <source>最大 µs</source>
        <translation>Max µs</translation>
    </message>
    <message>
        <source>样本</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>此文档只有 32 位速率: 达到 4294967295 字节/秒的速率只表示&quot;至少&quot;, 也没有 IOPS 和延迟.</source>
        <translation>This document has 32-bit rates only: a rate of 4294967295 bytes/s means &quot;at least&quot;, and there are no IOPS or latencies.</translation>
    </message>
    <message>
        <source>无块设备</source>
        <translation>no block device</translation>
    </message>
    <message>
        <source>扇区 %1/%2 字节</source>
        <translation>sectors %1/%2 bytes</translation>
    </message>
    <message>
        <source>旋转盘</source>
        <translation>rotational</translation>
    </message>
    <message>
        <source>非旋转</source>
        <translation>non-rotational</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>驱动器根</source>
        <translation>Drive root</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>文件系统</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>最小传输</source>
        <translation>Smallest</translation>
    </message>
    <message>
        <source>最大传输</source>
        <translation>Largest</translation>
    </message>
    <message>
        <source>最佳写入</source>
        <translation>Best write</translation>
    </message>
    <message>
        <source>最佳读取</source>
        <translation>Best read</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>文档</source>
        <translation>Document</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>正在运行 %1....<byte value="xd"/>
</source>
        <translation>Running %1....<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>这就是要导出的文档</source>
        <translation>that is the document being exported</translation>
    </message>
    <message>
        <source>写入文件出错, 代码 %ld (0x%08lx).</source>
        <translation>Error writing the file, code %ld (0x%08lx).</translation>
    </message>
    <message>
        <source>读取文件出错, 代码 %ld (0x%08lx).</source>
        <translation>Error reading the file, code %ld (0x%08lx).</translation>
    </message>
    <message>
        <source>检测到错误,停止测试.</source>
        <translation>Errors found, test stopped.</translation>
    </message>
    <message>
        <source>未找到错误.</source>
        <translation>No errors found.</translation>
    </message>
    <message>
        <source>用户已停止测试.</source>
        <translation>The user stopped the test.</translation>
    </message>
    <message>
        <source>检测到错误, Quorvex 已停止测试.</source>
        <translation>Errors found, Quorvex stopped the test.</translation>
    </message>
    <message>
        <source>无法分配写入存储器.</source>
        <translation>Cannot allocate the write buffer.</translation>
    </message>
    <message>
        <source>无法锁定写入存储器.</source>
        <translation>Cannot lock the write buffer.</translation>
    </message>
    <message>
        <source>无法分配读取存储器.</source>
        <translation>Cannot allocate the read buffer.</translation>
    </message>
    <message>
        <source>无法锁定读取存储器.</source>
        <translation>Cannot lock the read buffer.</translation>
    </message>
    <message>
        <source>无法加载测试模式.</source>
        <translation>Cannot load the test pattern.</translation>
    </message>
    <message>
        <source>无法打开文件 benchtst.$$$.</source>
        <translation>Cannot open the file benchtst.$$$.</translation>
    </message>
    <message>
        <source>创建事件失败.</source>
        <translation>Cannot create an event.</translation>
    </message>
    <message>
        <source>无法写入文件.</source>
        <translation>Cannot write the file.</translation>
    </message>
    <message>
        <source>%1 没有找到.</source>
        <translation>%1 not found.</translation>
    </message>
    <message>
        <source>无法打开 %1: %2.</source>
        <translation>Cannot open %1: %2.</translation>
    </message>
    <message>
        <source>文件无效.</source>
        <translation>Invalid file.</translation>
    </message>
    <message>
        <source>意外的文件格式.</source>
        <translation>Unexpected file format.</translation>
    </message>
    <message>
        <source>请保存测试结果为
Benchmark 结果 (*.bmk)</source>
        <translation>Please save the test results as
Benchmark results (*.bmk)</translation>
    </message>
    <message>
        <source>保存文档失败.
%1: %2.</source>
        <translation>Failed to save the document.
%1: %2.</translation>
    </message>
    <message>
        <source>通道 %1	</source>
        <translation>Channel %1	</translation>
    </message>
    <message>
        <source>以下通道为下降模式:

%1
请更新这些通道的 flash 和 NVRAM.
附加设备将不会被访问且参数不会被更改.</source>
        <translation>These channels run in degraded mode:

%1
Please update the flash and NVRAM of these channels.
Attached devices will not be accessed and no settings will be changed.</translation>
    </message>
    <message>
        <source>你的 %1 驱动版本不支持.
这个驱动控制适配器将不会被访问.</source>
        <translation>Your %1 driver version is not supported.
The adapters this driver controls will not be accessed.</translation>
    </message>
    <message>
        <source>未找到驱动器. 已终止测试.</source>
        <translation>Drive not found. Test terminated.</translation>
    </message>
    <message>
        <source>驱动器(%1:) 没有找到.
所有其它信息将被加载.</source>
        <translation>Drive (%1:) not found.
All other information will be loaded.</translation>
    </message>
    <message>
        <source>对显示的数据所选择的标度太小.</source>
        <translation>The scale chosen is too small for the data shown.</translation>
    </message>
    <message>
        <source>已打印到 %1</source>
        <translation>Printed to %1</translation>
    </message>
    <message>
        <source>无法打印到 %1</source>
        <translation>Cannot print to %1</translation>
    </message>
    <message>
        <source>你无法在 Windows 9x 上使用交叠 I/O ; 选项已被清除.</source>
        <translation>You cannot use overlapped I/O on Windows 9x; the option has been cleared.</translation>
    </message>
    <message>
        <source>启始传输大小小于驱动器扇区大小.  它已被调整.</source>
        <translation>The starting transfer size is smaller than the drive&apos;s sector size.  It has been adjusted.</translation>
    </message>
    <message>
        <source>无法打开日志文件.</source>
        <translation>Cannot open the log file.</translation>
    </message>
    <message>
        <source>写入日志文件出错.</source>
        <translation>Error writing the log file.</translation>
    </message>
    <message>
        <source>错误已被记录到<byte value="xd"/>
%1</source>
        <translation>The errors have been logged to<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>无法打开 %1.
%2</source>
        <translation>Cannot open %1.
%2</translation>
    </message>
    <message>
        <source>脚本 %1 不是 UTF-8 文本.</source>
        <translation>The script %1 is not UTF-8 text.</translation>
    </message>
    <message>
        <source>脚本 %1 没有列出任何文档.</source>
        <translation>The script %1 names no document.</translation>
    </message>
    <message>
        <source>这次运行暂时无法记入历史, 已排队, 下次运行时再写入:
%1</source>
        <translation>This run cannot be recorded in the history now; it is queued and will be written at the next run:
%1</translation>
    </message>
    <message>
        <source>这次运行无法记入历史:
%1</source>
        <translation>This run cannot be recorded in the history:
%1</translation>
    </message>
    <message>
        <source>保存文档失败.</source>
        <translation>Failed to save the document.</translation>
    </message>
    <message>
        <source>已顺利完成测试.</source>
        <translation>The test completed successfully.</translation>
    </message>
    <message>
        <source>请选择一次运行.</source>
        <translation>Please select a run.</translation>
    </message>
    <message>
        <source>请选择 2 到 8 次运行进行比较.</source>
        <translation>Please select 2 to 8 runs to compare.</translation>
    </message>
    <message>
        <source>请选择要导出的运行.</source>
        <translation>Please select the runs to export.</translation>
    </message>
    <message>
        <source>导出失败.
%1: %2.</source>
        <translation>Export failed.
%1: %2.</translation>
    </message>
    <message>
        <source>请选择 2 到 8 个测试结果进行比较.</source>
        <translation>Please select 2 to 8 test results to compare.</translation>
    </message>
    <message>
        <source>启始传输大小 %1 KB 大于结束传输大小 %2 KB.  测试未运行.</source>
        <translation>The starting transfer size %1 KB is larger than the ending transfer size %2 KB.  The test was not run.</translation>
    </message>
    <message>
        <source>历史中运行 #%1 的文档无法读取.</source>
        <translation>The document of run #%1 in the history cannot be read.</translation>
    </message>
    <message>
        <source>无法打印到 %1: %2.</source>
        <translation>Cannot print to %1: %2.</translation>
    </message>
    <message>
        <source>不跟随 %2 的符号链接 %1: 它在所有人可写的粘滞文件夹中, 而文件夹不属于 %2</source>
        <translation>Not following the symbolic link %1 of %2: it is in a sticky folder that everybody may write to, and %2 does not own the folder</translation>
    </message>
    <message>
        <source>没有进程在读这个 FIFO</source>
        <translation>No process is reading this FIFO</translation>
    </message>
    <message>
        <source>服务器在 %1 秒内没有应答.</source>
        <translation>The server did not answer within %1 s.</translation>
    </message>
    <message>
        <source>这次运行已记入历史, 但有以下问题:
%1</source>
        <translation>This run was recorded in the history, but:
%1</translation>
    </message>
    <message>
        <source>%1 图片不写到终端: 请用 -o 文件名, 或用管道交给别的程序.</source>
        <translation>A %1 picture is not written to a terminal: use -o FILE, or a pipe to another program.</translation>
    </message>
    <message>
        <source>驱动器 %1 不在这台机器的驱动器中: %2.</source>
        <translation>Drive %1 is none of this machine&apos;s drives: %2.</translation>
    </message>
    <message>
        <source>导出失败.
%1: 文件名须以 %2 结尾.</source>
        <translation>Export failed.
%1: the file name must end in %2.</translation>
    </message>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>%1 %2 KB, %3 秒, %4 MB/s</source>
        <translation>%1 %2 KB, %3 s, %4 MB/s</translation>
    </message>
    <message>
        <source>第 %1 遍, 还剩 %2 分钟</source>
        <translation>pass %1, %2 min left</translation>
    </message>
    <message>
        <source>阶段 %1/%2</source>
        <translation>phase %1/%2</translation>
    </message>
    <message>
        <source>预计还需 %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>未测</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>write</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>read</translation>
    </message>
    <message>
        <source>%1 %2 KB, %3 MB/s</source>
        <translation>%1 %2 KB, %3 MB/s</translation>
    </message>
</context>
</TS>
