/*
 * Describes the main window as data: one UnitSpec per unit and one EventBinding per wired event.
 * Small factory functions fill in the repeated looks (readouts, data page labels, curve check
 * boxes, settings units and separator bars), so each table row states only what differs. The unit
 * and binding tables are built once, on first request, and returned by reference. pageTitles and
 * pageIndex must agree on page order, because a container's page index selects its title. The
 * binding table refers to units by the same names the layout table gives them.
 */
#include "app/layout_table.h"

#include "app/help_text.h"
#include "link/link_inputs.h"

namespace {
using enum UnitKind;
using C = Container;

// Fonts are written as {pixel size, bold}. The face stays at FontFace::Default unless it is given,
// which only the help page's edit box does.
constexpr UnitFont kBold21{21, true};
// kBold16 is used for the data values and the frequency label; kBold14 is used for the TX:, RX:
// and T/ms: captions.
constexpr UnitFont kBold16{16, true};
constexpr UnitFont kBold14{14, true};
// Regular-weight sizes. kPx12 is used by 按钮15 and by the hex edit box.
constexpr UnitFont kPx21{21};
constexpr UnitFont kPx19{19};
constexpr UnitFont kPx16{16};
constexpr UnitFont kPx14{14};
constexpr UnitFont kPx12{12};

// Colours follow UnitSpec's 0xRRGGBB format. Red, green and blue mark the roll, pitch and yaw
// columns, in both the readouts and their captions.
constexpr int kRed = 0xff0000, kGreen = 0x008000, kBlue = 0x0000ff, kWhite = 0xffffff, kBlack = 0x000000;

// The big readouts and the statistics values share one look, in their column's colour.
UnitSpec readout(const char* name, C container, UnitRect rect, int colour)
{
    // Every readout starts with the caption "0" and is flagged liveValue, so it is built as a
    // LiveLabel. The container is a parameter because the same look is used on the window (标签roll,
    // 标签pitch, 标签yaw) and inside the statistics panel held by 外形框4. Apart from the colour, the
    // look is fixed: bold 21 px, centred, on white, with a sunken border.
    return {.name = name, .kind = Label, .container = container, .rect = rect, .caption = "0", .font = kBold21,
            .textColour = colour, .backColour = kWhite, .border = Border::Sunken, .centred = true, .liveValue = true};
}

UnitSpec statsCaption(const char* name, UnitRect rect, const char* caption)
{
    // No back colour or border is set, so they stay kNoColour and Border::None. Only the bold 21
    // px green text marks these max, min and S captions.
    return {.name = name, .kind = Label, .container = C::StatsPanel, .rect = rect, .caption = caption,
            .font = kBold21, .textColour = kGreen};
}

// Page "数据": caption labels and value labels of the decoded values.
UnitSpec dataCaption(const char* name, UnitRect rect, const char* caption, bool centred = false)
{
    // Only the four quaternion captions, Q1 to Q4, pass centred = true. The sensor and calibration
    // captions keep left alignment.
    return {.name = name, .kind = Label, .container = C::DataPage, .rect = rect, .caption = caption, .font = kPx14,
            .centred = centred};
}

UnitSpec dataValue(const char* name, UnitRect rect)
{
    // Value labels differ from readouts in their 16 px bold font, black text and 0x80e000
    // background, which is also the gyro_z curve box colour. Like readouts, they start at "0" and
    // are live.
    return {.name = name, .kind = Label, .container = C::DataPage, .rect = rect, .caption = "0", .font = kBold16,
            .textColour = kBlack, .backColour = 0x80e000, .border = Border::Sunken, .centred = true,
            .liveValue = true};
}

UnitSpec curveBox(const char* name, const char* caption, int left, int colour)
{
    // All curve boxes share one row at top 304, each 56 px wide and 16 high. Callers step left by
    // 56: roll at 16 ends at 72, where pitch begins, and the twelfth box, mag_z, lands at 16 + 11
    // × 56 = 632. Each box shows white text over its curve's colour.
    return {.name = name, .kind = CheckBox, .container = C::CurvePage, .rect = {left, 304, 56, 16}, .caption = caption,
            .textColour = kWhite, .backColour = colour};
}

UnitSpec settingsUnit(const char* name, UnitKind kind, UnitRect rect, const char* caption, UnitFont font = kPx16)
{
    // The font defaults to 16 px regular. Callers pass {} for the buttons, which gives pixelSize 0
    // and so the window's default GUI font. They pass kPx19 for the section headings 标签1 and 标签3.
    return {.name = name, .kind = kind, .container = C::SettingsPage, .rect = rect, .caption = caption, .font = font};
}

UnitSpec separatorBar(const char* name, UnitRect rect)
{
    // Separator bars are 3 px tall strips drawn with Border::SeparatorBar, in grey 0xc0c0c0, and
    // carry no caption.
    return {.name = name, .kind = ShapeBox, .container = C::SettingsPage, .rect = rect, .textColour = kWhite,
            .backColour = 0xc0c0c0, .border = Border::SeparatorBar};
}

std::vector<UnitSpec> makeTable()
{
    // Designated initializers must keep UnitSpec's member order, and any member left out takes its
    // default, for example caption "" or kNoColour. Rows are grouped by container: the window's
    // top area, then the statistics panel and source group (their holder rows 外形框4 and 分组框1 come
    // earlier), the non-visual units with Container::None and an all-zero rectangle, and then one
    // block per page. Plain rows spell out what they set: 横向滚动条1 has range 1 to 360 with position
    // 180, while 组合框2 has no items.
    std::vector<UnitSpec> t = {
        // Top area, on the window.
        {.name = "横向滚动条1", .kind = HScrollBar, .container = C::Window, .rect = {8, 8, 384, 24},
         .range = {1, 360, 180}},
        {.name = "组合框2", .kind = ComboBox, .container = C::Window, .rect = {576, 16, 104, 20}},
        {.name = "组合框3", .kind = ComboBox, .container = C::Window, .rect = {728, 16, 128, 20},
         .items = {"115200 baud", "9600 baud"}},
        {.name = "按钮5", .kind = Button, .container = C::Window, .rect = {864, 8, 88, 40}, .caption = "打开串口"},
        {.name = "画板1", .kind = PicturePanel, .container = C::Window, .rect = {16, 40, 376, 224},
         .backColour = kBlack},
        {.name = "标签14", .kind = Label, .container = C::Window, .rect = {592, 40, 64, 32}, .caption = "Roll",
         .font = kBold21, .textColour = kRed},
        {.name = "标签15", .kind = Label, .container = C::Window, .rect = {680, 40, 72, 32}, .caption = "Pitch",
         .font = kBold21, .textColour = kGreen},
        {.name = "标签16", .kind = Label, .container = C::Window, .rect = {792, 40, 56, 32}, .caption = "Yaw",
         .font = kBold21, .textColour = kBlue},
        {.name = "按钮14", .kind = Button, .container = C::Window, .rect = {864, 72, 88, 40}, .caption = "显示"},
        readout("标签roll", C::Window, {576, 80, 88, 32}, kRed),
        readout("标签pitch", C::Window, {672, 80, 88, 32}, kGreen),
        readout("标签yaw", C::Window, {768, 80, 88, 32}, kBlue),
        {.name = "外形框4", .kind = ShapeBox, .container = C::Window, .rect = {504, 112, 352, 112}, .hidden = true,
         .holds = C::StatsPanel},
        {.name = "分组框1", .kind = GroupBox, .container = C::Window, .rect = {392, 120, 88, 96},
         .holds = C::SourceGroup},
        {.name = "按钮15", .kind = Button, .container = C::Window, .rect = {864, 120, 88, 40},
         .caption = "Talvex\n官方网店", .font = kPx12},
        {.name = "按钮16", .kind = Button, .container = C::Window, .rect = {864, 184, 88, 32}, .caption = "清零"},
        {.name = "标签频率", .kind = Label, .container = C::Window, .rect = {328, 216, 56, 40}, .caption = "0",
         .font = kBold16, .textColour = kWhite, .backColour = kBlack, .centred = true, .drawnAbove = true,
         .liveValue = true},
        {.name = "按钮6", .kind = Button, .container = C::Window, .rect = {664, 224, 64, 32}, .caption = "发送"},
        {.name = "标签13", .kind = Label, .container = C::Window, .rect = {736, 224, 24, 32}, .caption = "TX:",
         .font = kBold14},
        {.name = "标签11", .kind = Label, .container = C::Window, .rect = {768, 224, 64, 32}, .caption = "0",
         .font = kPx16, .textColour = kGreen, .backColour = 0x00ffff, .border = Border::Sunken, .centred = true},
        {.name = "标签12", .kind = Label, .container = C::Window, .rect = {840, 224, 24, 32}, .caption = "RX:",
         .font = kBold14},
        {.name = "标签计数", .kind = Label, .container = C::Window, .rect = {864, 224, 88, 32}, .caption = "0",
         .font = kPx16, .textColour = kGreen, .backColour = 0x00ffff, .border = Border::Sunken, .centred = true,
         .liveValue = true},
        {.name = "组合框7", .kind = ComboBox, .container = C::Window, .rect = {448, 232, 56, 20},
         .items = {"10", "100", "200", "300", "500"}},
        {.name = "选择框11", .kind = CheckBox, .container = C::Window, .rect = {504, 232, 48, 21}, .caption = "自动"},
        {.name = "组合框1", .kind = ComboBox, .container = C::Window, .rect = {552, 232, 104, 20},
         .items = link_inputs::presetCommandItems()},
        // 40 px wide, up to 组合框7: in bold the colon ends one pixel past 32.
        {.name = "标签33", .kind = Label, .container = C::Window, .rect = {408, 234, 40, 16}, .caption = "T/ms:",
         .font = kBold14},
        {.name = "高级选择夹1", .kind = PageControl, .container = C::Window, .rect = {0, 272, 960, 352}},
        {.name = "状态条1", .kind = StatusBar, .container = C::Window, .rect = {0, 624, 960, 20}},

        // Statistics panel 外形框4: max, min and spread rows under the three readouts.
        statsCaption("标签30", {16, 8, 48, 24}, "max"),
        readout("标签roll1", C::StatsPanel, {72, 8, 88, 24}, kRed),
        readout("标签pitch3", C::StatsPanel, {168, 8, 88, 24}, kGreen),
        readout("标签yaw3", C::StatsPanel, {264, 8, 88, 24}, kBlue),
        statsCaption("标签31", {16, 40, 48, 24}, "min"),
        readout("标签roll2", C::StatsPanel, {72, 40, 88, 24}, kRed),
        readout("标签pitch2", C::StatsPanel, {168, 40, 88, 24}, kGreen),
        readout("标签yaw2", C::StatsPanel, {264, 40, 88, 24}, kBlue),
        statsCaption("标签32", {24, 72, 24, 24}, "S"),
        readout("标签roll3", C::StatsPanel, {72, 72, 88, 24}, kRed),
        readout("标签pitch1", C::StatsPanel, {168, 72, 88, 24}, kGreen),
        readout("标签yaw1", C::StatsPanel, {264, 72, 88, 24}, kBlue),

        // 3D source group 分组框1.
        {.name = "单选框欧拉角", .kind = RadioBox, .container = C::SourceGroup, .rect = {16, 24, 64, 16},
         .caption = "欧拉角"},
        {.name = "单选框四元数", .kind = RadioBox, .container = C::SourceGroup, .rect = {16, 48, 64, 16},
         .caption = "四元数"},
        {.name = "单选框1", .kind = RadioBox, .container = C::SourceGroup, .rect = {16, 72, 64, 16},
         .caption = "不显示", .checked = true},

        // Non-visual units.
        {.name = "时钟1", .kind = Timer, .container = C::None},
        {.name = "时钟2", .kind = Timer, .container = C::None},
        {.name = "端口1", .kind = SerialPort, .container = C::None},
        {.name = "脚本组件1", .kind = Script, .container = C::None},
        {.name = "Excel程序1", .kind = ExcelApp, .container = C::None},
        {.name = "Excel工作簿1", .kind = ExcelWorkbooks, .container = C::None},
        {.name = "Excel图表1", .kind = ExcelCharts, .container = C::None},

        // Page "数据".
        dataCaption("标签17", {104, 72, 56, 32}, "ACC_X"),
        dataValue("标签accx", {160, 72, 96, 32}),
        dataCaption("标签20", {288, 72, 56, 32}, "GYRO_X"),
        dataValue("标签gyrox", {344, 72, 96, 32}),
        dataCaption("标签23", {472, 72, 56, 32}, "MAG_X"),
        dataValue("标签magx", {528, 72, 96, 32}),
        dataCaption("标签26", {656, 72, 56, 32}, "Q1", true),
        dataValue("标签q0", {712, 72, 96, 32}),
        dataCaption("标签18", {104, 128, 56, 32}, "ACC_Y"),
        dataValue("标签accy", {160, 128, 96, 32}),
        dataCaption("标签21", {288, 128, 56, 32}, "GYRO_Y"),
        dataValue("标签gyroy", {344, 128, 96, 32}),
        dataCaption("标签24", {472, 128, 56, 32}, "MAG_Y"),
        dataValue("标签magy", {528, 128, 96, 32}),
        dataCaption("标签27", {656, 128, 56, 32}, "Q2", true),
        dataValue("标签q1", {712, 128, 96, 32}),
        dataCaption("标签19", {104, 184, 56, 32}, "ACC_Z"),
        dataValue("标签accz", {160, 184, 96, 32}),
        dataCaption("标签22", {288, 184, 56, 32}, "GYRO_Z"),
        dataValue("标签gyroz", {344, 184, 96, 32}),
        dataCaption("标签25", {472, 184, 56, 32}, "MAG_Z"),
        dataValue("标签magz", {528, 184, 96, 32}),
        dataCaption("标签28", {656, 184, 56, 32}, "Q3", true),
        dataValue("标签q2", {712, 184, 96, 32}),
        dataCaption("标签29", {656, 232, 56, 32}, "Q4", true),
        dataValue("标签q3", {712, 232, 96, 32}),
        // The calibration captions reach 8 px further left than their column, as the wider
        // 标签6 does, so that the full-width colon shows whole.
        dataCaption("标签5", {96, 280, 64, 40}, "ACC校准："),
        dataValue("标签acc校准", {160, 280, 96, 40}),
        dataCaption("标签6", {280, 280, 64, 40}, "GYRO校准："),
        dataValue("标签gyro校准", {344, 280, 96, 40}),
        dataCaption("标签7", {464, 280, 64, 40}, "MAG校准："),
        dataValue("标签mag校准", {528, 280, 96, 40}),
        dataCaption("标签8", {648, 280, 64, 40}, "SYS校准："),
        dataValue("标签sys校准", {712, 280, 96, 40}),
        {.name = "按钮9", .kind = Button, .container = C::DataPage, .rect = {832, 280, 96, 40}, .caption = "校准"},

        // Page "波形".
        {.name = "画板2", .kind = DrawPanel, .container = C::CurvePage, .rect = {16, 48, 800, 248},
         .border = Border::Raised},
        {.name = "标签追踪", .kind = Label, .container = C::CurvePage, .rect = {840, 72, 96, 40}, .hidden = true},
        {.name = "组合框4", .kind = ComboBox, .container = C::CurvePage, .rect = {824, 128, 56, 20},
         .items = {"2", "10", "100", "1000", "10000"}},
        {.name = "组合框5", .kind = ComboBox, .container = C::CurvePage, .rect = {888, 128, 56, 20},
         .items = {"roll", "pitch", "yaw", "acc_x", "acc_y", "acc_z", "gyro_x", "gyro_y", "gyro_z", "mag_x", "mag_y",
                   "mag_z"}},
        {.name = "按钮1", .kind = Button, .container = C::CurvePage, .rect = {824, 168, 56, 32}, .caption = "放大"},
        {.name = "按钮7", .kind = Button, .container = C::CurvePage, .rect = {888, 168, 56, 32}, .caption = "跟踪"},
        {.name = "按钮3", .kind = Button, .container = C::CurvePage, .rect = {888, 216, 56, 40}, .caption = "上下"},
        {.name = "组合框6", .kind = ComboBox, .container = C::CurvePage, .rect = {824, 224, 56, 20},
         .items = {"5", "-5", "10", "-10"}},
        {.name = "标签放大", .kind = Label, .container = C::CurvePage, .rect = {824, 272, 48, 24}, .hidden = true},
        {.name = "标签偏移", .kind = Label, .container = C::CurvePage, .rect = {888, 272, 56, 24}, .hidden = true},
        {.name = "按钮4", .kind = Button, .container = C::CurvePage, .rect = {824, 304, 48, 32}, .caption = "恢复"},
        {.name = "按钮波形", .kind = Button, .container = C::CurvePage, .rect = {880, 304, 56, 32},
         .caption = "显示"},
        curveBox("选择框roll", "roll", 16, 0xff0000),
        curveBox("选择框pitch", "pitch", 72, 0x008000),
        curveBox("选择框yaw", "yaw", 128, 0x0000ff),
        curveBox("选择框acc_x", "acc_x", 184, 0xff5080),
        curveBox("选择框acc_y", "acc_y", 240, 0xd8d800),
        curveBox("选择框acc_z", "acc_z", 296, 0x9000ff),
        curveBox("选择框gyro_x", "gyro_x", 352, 0xff80c0),
        curveBox("选择框gyro_y", "gyro_y", 408, 0x8080ff),
        curveBox("选择框gyro_z", "gyro_z", 464, 0x80e000),
        curveBox("选择框mag_x", "mag_x", 520, 0x808000),
        curveBox("选择框mag_y", "mag_y", 576, 0x800000),
        curveBox("选择框mag_z", "mag_z", 632, 0x800080),

        // Page "十六进制数据".
        {.name = "编辑框十六进制", .kind = EditBox, .container = C::HexPage, .rect = {24, 32, 904, 240},
         .font = kPx12, .multiLine = true, .streamed = true},
        {.name = "按钮13", .kind = Button, .container = C::HexPage, .rect = {728, 296, 80, 24}, .caption = "清除"},
        {.name = "按钮2", .kind = Button, .container = C::HexPage, .rect = {840, 296, 80, 24}, .caption = "显示"},

        // Page "设置".
        settingsUnit("标签1", Label, {16, 40, 96, 32}, "波特率设置", kPx19),
        separatorBar("外形框1", {120, 56, 800, 3}),
        {.name = "选择框4", .kind = CheckBox, .container = C::SettingsPage, .rect = {216, 72, 144, 48},
         .caption = "9600 baud", .font = kPx16, .checked = true},
        settingsUnit("选择框5", CheckBox, {448, 72, 152, 48}, "115200 baud"),
        settingsUnit("按钮8", Button, {800, 80, 96, 32}, "设置", {}),
        {.name = "标签2", .kind = Label, .container = C::SettingsPage, .rect = {16, 112, 96, 48},
         .caption = "command", .font = kPx21, .drawnAbove = true},
        separatorBar("外形框2", {104, 136, 816, 3}),
        settingsUnit("选择框1", CheckBox, {144, 168, 56, 32}, "AUTO"),
        settingsUnit("选择框2", CheckBox, {224, 168, 64, 32}, "100hz"),
        settingsUnit("选择框3", CheckBox, {312, 168, 56, 32}, "50hz"),
        settingsUnit("选择框6", CheckBox, {392, 168, 40, 32}, "Q4"),
        settingsUnit("选择框7", CheckBox, {456, 168, 72, 32}, "EULER"),
        settingsUnit("选择框8", CheckBox, {544, 168, 64, 32}, "GYRO"),
        settingsUnit("选择框9", CheckBox, {624, 168, 56, 32}, "MAG"),
        settingsUnit("选择框10", CheckBox, {696, 168, 64, 32}, "ACC"),
        settingsUnit("按钮10", Button, {800, 168, 96, 32}, "设置", {}),
        settingsUnit("标签3", Label, {16, 200, 88, 32}, "保存数据", kPx19),
        separatorBar("外形框3", {104, 216, 816, 3}),
        settingsUnit("标签4", Label, {208, 232, 80, 40}, "时间间隔："),
        settingsUnit("按钮记录", Button, {800, 240, 96, 32}, "开始", {}),
        settingsUnit("编辑框周期", EditBox, {320, 248, 120, 24}, "10"),
        settingsUnit("单选框ms", RadioBox, {456, 248, 48, 24}, "ms"),
        {.name = "单选框s", .kind = RadioBox, .container = C::SettingsPage, .rect = {512, 248, 40, 24},
         .caption = "s", .font = kPx16, .checked = true},
        settingsUnit("单选框min", RadioBox, {560, 248, 48, 24}, "min"),
        settingsUnit("单选框h", RadioBox, {624, 248, 40, 24}, "h"),
        settingsUnit("标签9", Label, {208, 272, 64, 40}, "文件名："),
        settingsUnit("编辑框4保存文件名", EditBox, {320, 280, 120, 24}, "记录表1"),
        {.name = "选择框折线图", .kind = CheckBox, .container = C::SettingsPage, .rect = {456, 280, 120, 24},
         .caption = "是否生成折线图", .checked = true},
        settingsUnit("标签10", Label, {208, 304, 80, 40}, "保存位置:"),
        settingsUnit("按钮11", Button, {600, 304, 56, 32}, "浏览", {}),
        settingsUnit("按钮12", Button, {800, 304, 96, 32}, "打开", {}),
        settingsUnit("编辑框3保存位置", EditBox, {320, 312, 256, 24}, ""),

        // Page "帮助".
        {.name = "编辑框1", .kind = EditBox, .container = C::HelpPage, .rect = {24, 48, 912, 272},
         .caption = kHelpText, .font = {19, false, FontFace::Kai}, .textColour = kBlack, .backColour = 0x00e080,
         .multiLine = true, .readOnly = true},
    };
    // Returned by value; the caller keeps it in a function-local static.
    return t;
}
} // namespace

const std::vector<UnitSpec>& layoutTable()
{
    // Initialised on the first call only, which C++ makes thread-safe. makeTable, and with it
    // presetCommandItems, runs at that point rather than at program start. Later calls return the
    // same vector, whose captions point to string literals and to kHelpText.
    static const std::vector<UnitSpec> table = makeTable();
    return table;
}

const std::vector<const char*>& pageTitles()
{
    // This order is the tab order of 高级选择夹1 and must match pageIndex. For example, index 1 is
    // "波形", the page of Container::CurvePage.
    static const std::vector<const char*> titles = {"数据", "波形", "十六进制数据", "设置", "帮助"};
    return titles;
}

int pageIndex(Container container)
{
    // Maps each page container to its tab position in pageTitles, for example HexPage → 2 →
    // "十六进制数据".
    switch (container) {
    case C::DataPage: return 0;
    case C::CurvePage: return 1;
    case C::HexPage: return 2;
    case C::SettingsPage: return 3;
    case C::HelpPage: return 4;
    // Window, StatsPanel, SourceGroup and None stand for no page.
    default: return -1;
    }
}

const std::vector<EventBinding>& bindingTable()
{
    using E = UnitEvent;
    // Entries with an empty unit are the window's own Created, Resized and Destroyed events. Every
    // other unit name must match a name in layoutTable, on a unit whose kind can raise the event,
    // or bindUnitEvents ends the program. MouseDown is bound on the shape box 外形框4 and the group
    // box 分组框1 through the left-button filter, which accepts any object. Handler names are only
    // strings here. They are looked up in the registry when the event fires, so a name with no
    // registered handler leaves its event without effect.
    static const std::vector<EventBinding> table = {
        {"", E::Created, "onMainWindowCreated"},
        {"", E::Resized, "ignoreWindowEvent4"},
        {"", E::Destroyed, "onMainWindowDestroyed"},
        {"按钮5", E::Clicked, "onPortButtonClicked"},
        {"端口1", E::BytesReceived, "onSerialByteReceived"},
        {"按钮6", E::Clicked, "onSendClicked"},
        {"组合框1", E::ItemChosen, "onCommandPresetSelected"},
        {"选择框11", E::Clicked, "onAutoSendToggled"},
        {"时钟2", E::Elapsed, "onAutoSendTick"},
        {"按钮16", E::Clicked, "onClearCountersClicked"},
        {"按钮14", E::Clicked, "onStatsButtonClicked"},
        {"外形框4", E::MouseDown, "ignoreStatsPanelMouse"},
        {"按钮15", E::Clicked, "onShopLinkClicked"},
        {"画板1", E::Paint, "onAttitudePanelEvent"},
        {"分组框1", E::MouseDown, "ignoreSourceGroupMouse"},
        {"单选框欧拉角", E::Clicked, "onEulerSourceSelected"},
        {"单选框四元数", E::Clicked, "onQuaternionSourceSelected"},
        {"单选框1", E::Clicked, "onAttitudeOffSelected"},
        {"高级选择夹1", E::PageChanged, "ignorePageChanged"},
        {"按钮9", E::Clicked, "onCalibrateClicked"},
        {"按钮波形", E::Clicked, "onCurvesButtonClicked"},
        {"选择框roll", E::Clicked, "onRollCurveToggled"},
        {"选择框pitch", E::Clicked, "onPitchCurveToggled"},
        {"选择框yaw", E::Clicked, "onYawCurveToggled"},
        {"选择框acc_x", E::Clicked, "onAccXCurveToggled"},
        {"选择框acc_y", E::Clicked, "onAccYCurveToggled"},
        {"选择框acc_z", E::Clicked, "onAccZCurveToggled"},
        {"选择框gyro_x", E::Clicked, "onGyroXCurveToggled"},
        {"选择框gyro_y", E::Clicked, "onGyroYCurveToggled"},
        {"选择框gyro_z", E::Clicked, "onGyroZCurveToggled"},
        {"选择框mag_x", E::Clicked, "onMagXCurveToggled"},
        {"选择框mag_y", E::Clicked, "onMagYCurveToggled"},
        {"选择框mag_z", E::Clicked, "onMagZCurveToggled"},
        {"按钮1", E::Clicked, "onZoomClicked"},
        {"按钮4", E::Clicked, "onRestoreViewClicked"},
        {"按钮7", E::Clicked, "onTrackCurveClicked"},
        {"按钮3", E::Clicked, "onShiftCurvesClicked"},
        {"按钮2", E::Clicked, "onHexViewButtonClicked"},
        {"按钮13", E::Clicked, "onClearHexViewClicked"},
        {"选择框4", E::Clicked, "onBaud9600Toggled"},
        {"选择框5", E::Clicked, "onBaud115200Toggled"},
        {"按钮8", E::Clicked, "onSetModuleBaudClicked"},
        {"选择框2", E::Clicked, "on100HzToggled"},
        {"选择框3", E::Clicked, "on50HzToggled"},
        {"按钮10", E::Clicked, "onWriteOutputConfigClicked"},
        {"按钮记录", E::Clicked, "onRecordButtonClicked"},
        {"按钮11", E::Clicked, "onBrowseSaveFolderClicked"},
        {"按钮12", E::Clicked, "onOpenSaveFolderClicked"},
        {"时钟1", E::Elapsed, "onRecordTick"},
    };
    return table;
}
