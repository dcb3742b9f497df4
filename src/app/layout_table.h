#pragma once
// The window definition as data: every unit of the main window with its kind, container,
// rectangle, caption or items, initial state, font and colours, and the event bindings.
#include "platform/widgets/fonts.h"

#include <vector>

enum class UnitKind {
    Label,          // QLabel
    Button,         // QPushButton
    CheckBox,       // QCheckBox
    RadioBox,       // QRadioButton, exclusive within its container
    ComboBox,       // editable QComboBox, text field empty at start
    EditBox,        // QLineEdit, or QPlainTextEdit when multi-line (StreamEditBox when streamed)
    ShapeBox,       // QFrame
    GroupBox,       // QGroupBox
    HScrollBar,     // horizontal QScrollBar
    DrawPanel,      // platform DrawPanel (backing image)
    PicturePanel,   // platform PicturePanel (3D view)
    PageControl,    // QTabWidget
    StatusBar,      // platform StatusBar
    Timer,          // QTimer
    SerialPort,     // platform SerialPort
    Script,         // plain QObject: the arc cosine is computed directly
    ExcelApp,       // plain QObject: workbooks are written directly
    ExcelWorkbooks, // plain QObject
    ExcelCharts,    // plain QObject
};

// Where a unit sits; rectangles are measured from the container's top-left corner
// (for the pages: from the page control's top-left corner).
enum class Container { Window, StatsPanel, SourceGroup, DataPage, CurvePage, HexPage, SettingsPage, HelpPage, None };

enum class Border { None, Sunken, Raised, SeparatorBar };

struct UnitRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct UnitFont {
    int pixelSize = 0;   // 0: the window's default GUI font
    bool bold = false;
    FontFace face = FontFace::Default;
};

struct ScrollRange {
    int minimum = 0, maximum = 0, position = 0;
};

constexpr int kNoColour = -1;   // colours are 0xRRGGBB

struct UnitSpec {
    const char* name;
    UnitKind kind;
    Container container;
    UnitRect rect{};
    const char* caption = "";
    std::vector<const char*> items{};
    UnitFont font{};
    int textColour = kNoColour;
    int backColour = kNoColour;
    Border border = Border::None;
    bool centred = false;
    bool checked = false;
    bool hidden = false;
    bool drawnAbove = false;   // drawn above the unit it overlaps
    bool multiLine = false;
    bool readOnly = false;
    bool streamed = false;   // multi-line, receives a stream for hours: a StreamEditBox
    bool liveValue = false;  // a label whose value changes with every frame: a LiveLabel
    ScrollRange range{};
    Container holds = Container::None;   // the container this unit is (外形框4, 分组框1)
};

// Every unit of the window (145), containers before the units they hold.
const std::vector<UnitSpec>& layoutTable();

// Titles of the pages of 高级选择夹1, in order.
const std::vector<const char*>& pageTitles();

// The page a container stands for (0 to 4), or -1 for the other containers.
int pageIndex(Container container);

enum class UnitEvent {
    Created,         // the window: after it and all units exist
    Resized,         // the window
    Destroyed,       // the window: being closed
    Clicked,         // buttons, check boxes, radio boxes: user clicks only
    ItemChosen,      // combo boxes: the user picks a list item (activated)
    Elapsed,         // timers
    BytesReceived,   // the serial unit
    Paint,           // the 3D panel
    MouseDown,       // left button pressed on a shape box or group box
    PageChanged,     // the page control
};

struct EventBinding {
    const char* unit;   // "" for the window itself
    UnitEvent event;
    const char* handler;
};

const std::vector<EventBinding>& bindingTable();
