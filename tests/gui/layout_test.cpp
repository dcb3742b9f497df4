// The window built from the layout table: every unit against its widget, a handful of rows
// against values typed from the window definition, overlaps, and the window itself.
#include "window_fixture.h"

#include "app/layout_table.h"
#include "link/readout_labels.h"
#include "platform/edit_box/stream_edit_box.h"
#include "platform/serial/serial_port.h"
#include "platform/widgets/draw_panel.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/live_label.h"
#include "platform/widgets/picture_panel.h"
#include "platform/widgets/status_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <optional>
#include <utility>

namespace {
// Unit names are UTF-8 literals; they are converted the same way the builder's names must be for
// findChild to match.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Checks that the built object has the Qt class for the table's kind.
bool hasKind(QObject* unit, UnitKind kind)
{
    switch (kind) {
    case UnitKind::Label: return qobject_cast<QLabel*>(unit);
    case UnitKind::Button: return qobject_cast<QPushButton*>(unit);
    case UnitKind::CheckBox: return qobject_cast<QCheckBox*>(unit);
    case UnitKind::RadioBox: return qobject_cast<QRadioButton*>(unit);
    case UnitKind::ComboBox: return qobject_cast<QComboBox*>(unit);
    case UnitKind::EditBox:
        return qobject_cast<QLineEdit*>(unit) || qobject_cast<QPlainTextEdit*>(unit) || qobject_cast<StreamEditBox*>(unit);
    // A shape box must be exactly a QFrame: a QLabel, which derives from QFrame, does not pass.
    case UnitKind::ShapeBox: return qobject_cast<QFrame*>(unit) && unit->metaObject() == &QFrame::staticMetaObject;
    case UnitKind::GroupBox: return qobject_cast<QGroupBox*>(unit);
    case UnitKind::HScrollBar: return qobject_cast<QScrollBar*>(unit);
    case UnitKind::DrawPanel: return qobject_cast<DrawPanel*>(unit);
    case UnitKind::PicturePanel: return qobject_cast<PicturePanel*>(unit);
    case UnitKind::PageControl: return qobject_cast<QTabWidget*>(unit);
    case UnitKind::StatusBar: return qobject_cast<StatusBar*>(unit);
    case UnitKind::Timer: return qobject_cast<QTimer*>(unit);
    case UnitKind::SerialPort: return qobject_cast<SerialPort*>(unit);
    // Kinds without a case here must be built as a plain QObject of exactly that class.
    default: return unit->metaObject() == &QObject::staticMetaObject;
    }
}

bool showsCaption(UnitKind kind)
{
    return kind == UnitKind::Label || kind == UnitKind::Button || kind == UnitKind::CheckBox || kind == UnitKind::RadioBox
        || kind == UnitKind::EditBox || kind == UnitKind::GroupBox;
}

QStringList itemsOf(QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// The table stores colours as int. QColor::fromRgb(QRgb) ignores the alpha byte, so the result is
// opaque.
QColor colour(int rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// A line of text drawn black on white in the font, with its baseline origin at `origin`.
QImage drawnLine(const QFont& font, const QString& line, QPoint origin)
{
    const QFontMetrics metrics(font);
    // Width gets three line heights beyond the advance and height gets four. This leaves room
    // around the baseline origin that inkOfLine uses, for ascent, descent and overhanging glyphs.
    QImage image(metrics.horizontalAdvance(line) + 3 * metrics.height(), 4 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(origin, line);
    return image;
}

// The pixels a line of text inks in the font, from its baseline origin. Drawn rather than taken
// from the font's boxes: a bitmap glyph's box is its whole cell.
QRect inkOfLine(const QFont& font, const QString& line)
{
    const int height = QFontMetrics(font).height();
    // The origin sits one line height in from the left and two below the top, inside the margins
    // drawnLine leaves.
    const QPoint origin(height, 2 * height);
    const QImage image = drawnLine(font, line, origin);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any non-white pixel counts as ink. Each is added as a 1×1 rectangle relative to the
            // origin, so ink above the baseline has negative y. A line that inks nothing leaves an
            // empty rectangle.
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(QPoint(x, y) - origin, QSize(1, 1));
        }
    }
    return ink;
}

// Where a caption's pixels fall when it is drawn in the room with the alignment, in the font.
// Only the ink has to lie inside the room: the space after the last letter is never drawn.
QRect inkOf(const QFont& font, const QString& caption, const QRect& room, Qt::Alignment alignment)
{
    const QFontMetrics metrics(font);
    const QStringList lines = caption.split('\n');
    // The block holds one line height plus one line spacing per further line. For example, two
    // lines at height 16 and spacing 18 give a block 34 high, placed in the room by the vertical
    // alignment alone.
    const QSize block(room.width(), metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
    int top = QStyle::alignedRect(Qt::LeftToRight, alignment & Qt::AlignVertical_Mask, block, room).top();
    QRect ink;
    for (const QString& line : lines) {
        const QRect lineRoom(room.left(), top, room.width(), metrics.height());
        const QSize advance(metrics.horizontalAdvance(line), metrics.height());
        // Each line is placed by its own advance under the horizontal alignment, then its ink is
        // moved to that line's baseline at top plus ascent.
        const int left = QStyle::alignedRect(Qt::LeftToRight, alignment & Qt::AlignHorizontal_Mask, advance, lineRoom).left();
        ink |= inkOfLine(font, line).translated(left, top + metrics.ascent());
        top += metrics.lineSpacing();
    }
    return ink;
}

// A unit's caption and the room the unit gives it, as its widget draws it: a label's frame and
// indent, a button's frame, a box's indicator and the gap after it, a group box's frame.
struct CaptionRoom {
    QString caption;
    QRect room;
    Qt::Alignment alignment;
};

// Returns nullopt for kinds whose caption room is not modelled here, such as combo and edit boxes.
// The fit test skips those.
std::optional<CaptionRoom> captionRoom(QWidget& widget)
{
    const auto boxRoom = [](QAbstractButton& button, QStyle::SubElement contents, Qt::Alignment alignment) {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        // An auto-default push button is given the feature flag before asking the style for its
        // contents rectangle, so the room matches the one the button is drawn with.
        if (auto* push = qobject_cast<QPushButton*>(&button); push && push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        return CaptionRoom{button.text(), button.style()->subElementRect(contents, &option, &button), alignment};
    };
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        // A framed label without an indent of its own is indented by half an "x" on its aligned side.
        const int indent = label->indent() >= 0 ? label->indent()
            : label->frameWidth() > 0          ? label->fontMetrics().horizontalAdvance(u'x') / 2 - label->margin()
                                               : 0;
        // The indent narrows the room only on the side the label is aligned to.
        if (indent > 0 && (label->alignment() & Qt::AlignLeft))
            room.setLeft(room.left() + indent);
        if (indent > 0 && (label->alignment() & Qt::AlignRight))
            room.setRight(room.right() - indent);
        return CaptionRoom{label->text(), room, label->alignment()};
    }
    if (auto* box = qobject_cast<QCheckBox*>(&widget))
        return boxRoom(*box, QStyle::SE_CheckBoxContents, Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* box = qobject_cast<QRadioButton*>(&widget))
        return boxRoom(*box, QStyle::SE_RadioButtonContents, Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* button = qobject_cast<QPushButton*>(&widget))
        return boxRoom(*button, QStyle::SE_PushButtonContents, Qt::AlignCenter);
    if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        const QMargins frame = group->contentsMargins();
        // A group box's caption room is one font height at the top, between the left and right
        // contents margins.
        const QRect room(frame.left(), 0, group->width() - frame.left() - frame.right(), group->fontMetrics().height());
        return CaptionRoom{group->title(), room, group->alignment() | Qt::AlignTop};
    }
    return std::nullopt;
}
} // namespace

class LayoutTest : public WindowFixture {
protected:
    // The rectangle of a unit measured from its container's top-left corner.
    QRect rectInContainer(QWidget& widget, Container container)
    {
        // Page units are measured from the page control's corner, not from their own page. A
        // container with none of the three named origins falls through to the page control.
        QWidget* origin = container == Container::Window ? static_cast<QWidget*>(&window())
            : container == Container::StatsPanel          ? &unit<QWidget>("外形框4")
            : container == Container::SourceGroup         ? &unit<QWidget>("分组框1")
                                                          : &unit<QWidget>("高级选择夹1");
        return QRect(widget.mapTo(origin, QPoint(0, 0)), widget.size());
    }

    // The caption a unit shows: a group box's title, or the text of a unit that holds one.
    QString captionOf(const char* name)
    {
        if (auto* group = qobject_cast<QGroupBox*>(&unit<QWidget>(name)))
            return group->title();
        return textOf(name);
    }

    // Returns -1 for a unit on no page, which is then compared with pageIndex of its container.
    int pageOf(QWidget& widget)
    {
        auto& pages = unit<QTabWidget>("高级选择夹1");
        for (int page = 0; page < pages.count(); ++page) {
            if (pages.widget(page)->isAncestorOf(&widget))
                return page;
        }
        return -1;
    }
};

TEST_F(LayoutTest, EveryUnitOfTheTableIsBuiltAsTheTableSays)
{
    const auto& table = layoutTable();
    ASSERT_EQ(table.size(), 145u);
    QSet<QString> names;
    for (const UnitSpec& spec : table) {
        SCOPED_TRACE(spec.name);
        names.insert(text(spec.name));
        const QList<QObject*> found = window().findChildren<QObject*>(text(spec.name));
        // Each name must find exactly one object. Together with the set size checked at the end,
        // this proves the table's 145 names are unique.
        ASSERT_EQ(found.size(), 1);
        QObject* object = found.front();
        EXPECT_TRUE(hasKind(object, spec.kind));
        if (spec.kind == UnitKind::Label) {
            EXPECT_EQ(dynamic_cast<LiveLabel*>(object) != nullptr, spec.liveValue);
        }
        // Units without a container have no rectangle to check; they only need the window as their
        // parent.
        if (spec.container == Container::None) {
            EXPECT_EQ(object->parent(), &window());
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        ASSERT_NE(widget, nullptr);
        const UnitRect& r = spec.rect;
        EXPECT_EQ(rectInContainer(*widget, spec.container), QRect(r.left, r.top, r.width, r.height));
        EXPECT_EQ(pageOf(*widget), pageIndex(spec.container));
        EXPECT_EQ(widget->isHidden(), spec.hidden);

        // A pixel size of zero in the row means the unit keeps the default GUI font.
        const QFont expectedFont = spec.font.pixelSize > 0 ? unitFont(spec.font.face, spec.font.pixelSize, spec.font.bold)
                                                           : defaultGuiFont();
        EXPECT_EQ(widget->font().pixelSize(), expectedFont.pixelSize());
        EXPECT_EQ(widget->font().bold(), spec.font.bold);
        EXPECT_EQ(widget->font().families().value(0), expectedFont.families().value(0));

        const bool textArea = qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
            || qobject_cast<StreamEditBox*>(widget);
        if (spec.textColour != kNoColour) {
            // Edit boxes take text colour from the Text role; other units take it from the
            // WindowText role.
            EXPECT_EQ(widget->palette().color(textArea ? QPalette::Text : QPalette::WindowText), colour(spec.textColour));
        }
        if (spec.backColour != kNoColour) {
            // The ground as drawn, near a corner where neither text nor frame lies.
            showPageOf(spec.name);
            // A hidden unit is shown just for the grab, then returned to the hidden state its row
            // gives.
            widget->setHidden(false);
            const QImage drawn = widget->grab().toImage();
            widget->setHidden(spec.hidden);
            // The ground is sampled where neither text nor frame lies. For a separator bar, rows 0
            // and 2 of its middle column carry the text colour around the ground on row 1.
            const QPoint at = textArea                               ? QPoint(5, 3)
                : spec.border == Border::SeparatorBar              ? QPoint(widget->width() / 2, 1)
                : spec.border == Border::None                      ? QPoint(widget->width() - 2, 1)
                                                                   : QPoint(widget->width() - 5, 4);
            EXPECT_EQ(drawn.pixelColor(at), colour(spec.backColour));
            if (spec.border == Border::SeparatorBar) {
                EXPECT_EQ(drawn.pixelColor(widget->width() / 2, 0), colour(spec.textColour));
                EXPECT_EQ(drawn.pixelColor(widget->width() / 2, 2), colour(spec.textColour));
            }
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The items of 组合框2 are not compared with the table; the other combo settings below
            // are still checked for it.
            if (spec.name != std::string_view("组合框2")) {
                QStringList items;
                for (const char* item : spec.items)
                    items << text(item);
                EXPECT_EQ(itemsOf(*combo), items);
            }
            EXPECT_TRUE(combo->isEditable());
            EXPECT_EQ(combo->completer(), nullptr);
            EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        } else if (showsCaption(spec.kind)) {
            EXPECT_EQ(captionOf(spec.name), text(spec.caption));
        } else {
            // A kind that shows no caption must have an empty caption in its row, or the row would
            // promise text nobody sees.
            EXPECT_EQ(text(spec.caption), QString()) << "a caption this kind of unit cannot show";
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
            EXPECT_EQ(button->isChecked(), spec.checked);
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label is centred when its row says so, and left-aligned, vertically centred
            // otherwise.
            EXPECT_EQ(label->alignment(), spec.centred ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter);
            EXPECT_EQ(label->frameShadow() == QFrame::Sunken && label->frameShape() == QFrame::Panel,
                      spec.border == Border::Sunken);
        }
        // Only these kinds are required to take tab focus; no check is made for the others.
        const bool tabStop = spec.kind == UnitKind::EditBox || spec.kind == UnitKind::Button
            || spec.kind == UnitKind::CheckBox || spec.kind == UnitKind::RadioBox || spec.kind == UnitKind::ComboBox;
        if (tabStop) {
            EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus);
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
            EXPECT_EQ(edit->isReadOnly(), spec.readOnly);
        }
        EXPECT_EQ(qobject_cast<StreamEditBox*>(widget) != nullptr, spec.streamed);
    }
    EXPECT_EQ(names.size(), 145);
}

// Rows typed from the window definition itself, so that a slip in the table shows.
TEST_F(LayoutTest, EveryLabelTheFramesWriteIsALiveLabel)
{
    for (std::size_t i = 0; i < kReadoutLabelCount; ++i) {
        const char* name = unitName(static_cast<ReadoutLabel>(i));
        EXPECT_NE(dynamic_cast<LiveLabel*>(&unit<QLabel>(name)), nullptr) << name;
    }
}

TEST_F(LayoutTest, RowsMatchTheWindowDefinition)
{
    struct Row {
        const char* name;
        QRect rect;
        const char* caption;
        int pixelSize;
        bool bold;
    };
    // Page units give their rows with 272 added, the page control's top in the window, since the
    // rectangles here are in window coordinates.
    const Row rows[] = {
        {"标签roll", {576, 80, 88, 32}, "0", 21, true},
        {"标签频率", {328, 216, 56, 40}, "0", 16, true},
        {"按钮5", {864, 8, 88, 40}, "打开串口", 12, false},
        {"标签33", {408, 234, 40, 16}, "T/ms:", 14, true},
        {"标签6", {280, 280 + 272, 64, 40}, "GYRO校准：", 14, false},
        {"标签q3", {712, 232 + 272, 96, 32}, "0", 16, true},
        {"按钮波形", {880, 304 + 272, 56, 32}, "显示", 12, false},
        {"选择框mag_z", {632, 304 + 272, 56, 16}, "mag_z", 12, false},
        {"编辑框十六进制", {24, 32 + 272, 904, 240}, "", 12, false},
        {"标签2", {16, 112 + 272, 96, 48}, "command", 21, false},
        {"按钮记录", {800, 240 + 272, 96, 32}, "开始", 12, false},
        {"编辑框4保存文件名", {320, 280 + 272, 120, 24}, "记录表1", 16, false},
        {"编辑框1", {24, 48 + 272, 912, 272}, nullptr, 19, false},
        {"标签yaw1", {504 + 264, 112 + 72, 88, 24}, "0", 21, true},
        {"单选框1", {392 + 16, 120 + 72, 64, 16}, "不显示", 12, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& widget = unit<QWidget>(row.name);
        EXPECT_EQ(QRect(widget.mapTo(&window(), QPoint(0, 0)), widget.size()), row.rect);
        // A null caption, as for 编辑框1, skips the caption check; that box's text is checked below
        // by a phrase it must contain.
        if (row.caption != nullptr) {
            EXPECT_EQ(captionOf(row.name), text(row.caption));
        }
        EXPECT_EQ(widget.font().pixelSize(), row.pixelSize);
        EXPECT_EQ(widget.font().bold(), row.bold);
    }
    EXPECT_EQ(unit<QLabel>("标签pitch2").palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(unit<QCheckBox>("选择框acc_y").palette().color(QPalette::Window), QColor(0xd8, 0xd8, 0x00));
    EXPECT_EQ(unit<QLabel>("标签计数").palette().color(QPalette::Window), QColor(0x00, 0xff, 0xff));
    EXPECT_EQ(unit<QLabel>("标签accx").palette().color(QPalette::Window), QColor(0x80, 0xe0, 0x00));
    EXPECT_EQ(unit<QPlainTextEdit>("编辑框1").palette().color(QPalette::Base), QColor(0x00, 0xe0, 0x80));
    EXPECT_EQ(unit<QPlainTextEdit>("编辑框1").font().families().value(0), "AR PL UKai CN");
    EXPECT_TRUE(unit<QPlainTextEdit>("编辑框1").toPlainText().contains("上位机使用方法"));
    EXPECT_EQ(itemsOf(unit<QComboBox>("组合框1")),
              QStringList({"A5 45 EA", "A5 55 FA", "A5 15 BA", "A5 25 CA", "A5 35 DA", "AA 38 E2", "A5 AE 53",
                           "A5 AF 54", "A5 57 FC"}));
    EXPECT_EQ(itemsOf(unit<QComboBox>("组合框6")), QStringList({"5", "-5", "10", "-10"}));
    EXPECT_TRUE(unit<QCheckBox>("选择框4").isChecked());
    EXPECT_FALSE(unit<QCheckBox>("选择框5").isChecked());
    EXPECT_TRUE(unit<QCheckBox>("选择框折线图").isChecked());
    EXPECT_TRUE(unit<QRadioButton>("单选框s").isChecked());
    auto& heading = unit<QScrollBar>("横向滚动条1");
    // The scroll bar runs from 1 to 360, starts at 180, and moves one step at a time.
    EXPECT_EQ(heading.minimum(), 1);
    EXPECT_EQ(heading.maximum(), 360);
    EXPECT_EQ(heading.value(), 180);
    EXPECT_EQ(heading.pageStep(), 1);
}

// Every caption shows whole in its unit's own font: what the table gives is enough room.
TEST_F(LayoutTest, EveryCaptionFitsItsUnit)
{
    // Every overflow is collected with its numbers and reported in one failure, so one run lists
    // all cut captions.
    QStringList cut;
    for (const UnitSpec& spec : layoutTable()) {
        if (spec.container == Container::None)
            continue;
        QWidget& widget = unit<QWidget>(spec.name);
        const auto fit = captionRoom(widget);
        if (!fit || fit->caption.isEmpty())
            continue;
        const QRect ink = inkOf(widget.font(), fit->caption, fit->room, fit->alignment);
        // The room must contain the ink. The advance past the last letter may overflow, because
        // nothing is drawn there.
        if (!fit->room.contains(ink)) {
            cut << QStringLiteral("%1 \"%2\": drawn at x %3..%4, y %5..%6; room x %7..%8, y %9..%10")
                       .arg(text(spec.name), fit->caption)
                       .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())
                       .arg(fit->room.left()).arg(fit->room.right()).arg(fit->room.top()).arg(fit->room.bottom());
        }
    }
    // The page titles share the strip with no scroll arrows.
    auto& pages = unit<QTabWidget>("高级选择夹1");
    // The page titles must fit the page control's width, since the strip has no scroll arrows to
    // reach any that do not.
    if (pages.tabBar()->sizeHint().width() > pages.width())
        cut << QStringLiteral("page titles need %1 px").arg(pages.tabBar()->sizeHint().width());
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// The faces are the installed Song and Kai faces, and small regular text is drawn from the Song
// face's bitmaps: black on white with no grey, where its outlines would smear.
TEST_F(LayoutTest, CaptionsAreDrawnInTheInstalledFaces)
{
    const std::pair<const char*, const char*> faces[] = {
        {"按钮5", "AR PL UMing CN"}, {"标签17", "AR PL UMing CN"}, {"标签2", "AR PL UMing CN"},
        {"标签roll", "AR PL UMing CN"}, {"编辑框1", "AR PL UKai CN"},
    };
    // QFontInfo reports the family actually resolved, not the one requested, so a missing face
    // would show here.
    for (const auto& [name, family] : faces)
        EXPECT_EQ(QFontInfo(unit<QWidget>(name).font()).family().toStdString(), family) << name;
    EXPECT_EQ(QFontInfo(unit<QTabWidget>("高级选择夹1").tabBar()->font()).family().toStdString(), "AR PL UMing CN");

    for (const char* name : {"按钮5", "标签17", "选择框4", "选择框gyro_x"}) {
        auto& widget = unit<QWidget>(name);
        const QImage drawn = drawnLine(widget.font(), captionOf(name), QPoint(4, 2 * widget.font().pixelSize()));
        int grey = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                grey += drawn.pixel(x, y) != qRgb(0, 0, 0) && drawn.pixel(x, y) != qRgb(255, 255, 255);
        }
        EXPECT_EQ(grey, 0) << name;
    }
}

TEST_F(LayoutTest, WindowPageControlAndStatusBar)
{
    EXPECT_EQ(window().size(), QSize(960, 644));
    EXPECT_EQ(window().minimumSize(), QSize(960, 644));
    EXPECT_EQ(window().maximumSize(), QSize(960, 644));
    EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window().windowTitle(), "Talvex电子");

    auto& pages = unit<QTabWidget>("高级选择夹1");
    // The page control ends at row 624, where the status bar starts; the status bar runs to 644,
    // the window's height.
    EXPECT_EQ(pages.geometry(), QRect(0, 272, 960, 352));
    QStringList titles;
    for (int i = 0; i < pages.count(); ++i)
        titles << pages.tabText(i);
    EXPECT_EQ(titles, QStringList({"数据", "波形", "十六进制数据", "设置", "帮助"}));
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(pages.tabBar()->font().pixelSize(), 12);
    EXPECT_EQ(pages.tabBar()->font().families().value(0), "AR PL UMing CN");
    // Every page unit lies below the tab strip, so none is cut by it.
    EXPECT_LE(pages.widget(0)->mapTo(&pages, QPoint(0, 0)).y(), 32);

    auto& status = unit<StatusBar>("状态条1");
    EXPECT_EQ(status.geometry(), QRect(0, 624, 960, 20));
    EXPECT_FALSE(status.isSizeGripEnabled());
    EXPECT_EQ(status.partText(0), "");
    status.setPartText(0, "串口已打开");
    EXPECT_EQ(status.partText(0), "串口已打开");
}

TEST_F(LayoutTest, OverlappingUnitsDrawTheFirstNamedAbove)
{
    struct Overlap {
        const char* above;
        const char* below;
        QPoint at;   // in the container's coordinates
    };
    const Overlap overlaps[] = {
        {"标签频率", "画板1", {340, 250}},
        {"标签10", "标签9", {230, 308}},
        {"标签2", "外形框2", {108, 137}},
    };
    showPageOf("标签10");
    for (const Overlap& overlap : overlaps) {
        SCOPED_TRACE(overlap.above);
        auto& above = unit<QWidget>(overlap.above);
        auto& below = unit<QWidget>(overlap.below);
        ASSERT_EQ(above.parentWidget(), below.parentWidget());
        QWidget* container = above.parentWidget();
        // A point given in page-control coordinates is moved into the page's coordinates before
        // asking childAt.
        const QPoint at = container == &window() ? overlap.at
                                                 : container->mapFrom(&unit<QWidget>("高级选择夹1"), overlap.at);
        EXPECT_TRUE(below.geometry().contains(at));
        // childAt returns the topmost child at the point. The unit named first must be that child,
        // inside the other unit's rectangle.
        EXPECT_EQ(container->childAt(at), &above);
    }
}

// A label paints its ground, the ground of the page or window it is on where its row gives no
// colour: 标签2 hides the start of the separator bar under it, and no label shows as a patch.
TEST_F(LayoutTest, LabelsPaintTheirGround)
{
    // Grabs a single window pixel and returns its colour as a "#rrggbb" name.
    const auto pixel = [this](QPoint at) { return window().grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0).name(); };
    showPageOf("标签2");
    const QPoint label = unit<QWidget>("标签2").mapTo(&window(), QPoint(0, 0));
    const QPoint bar = unit<QWidget>("外形框2").mapTo(&window(), QPoint(0, 0));
    // The label's ground is taken just inside its top right corner.
    const QString ground = pixel(label + QPoint(unit<QWidget>("标签2").width() - 1, 1));
    // Over the first three rows of the bar, from the bar's left edge to the label's right edge,
    // the label's ground must show, not the bar.
    for (int x = bar.x(); x < label.x() + unit<QWidget>("标签2").width(); ++x) {
        for (int y = bar.y(); y < bar.y() + 3; ++y)
            EXPECT_EQ(pixel({x, y}), ground) << x << "," << y;
    }
    // Just past the label, the bar's middle row shows the bar's own colour again.
    EXPECT_EQ(pixel({label.x() + unit<QWidget>("标签2").width(), bar.y() + 1}), "#c0c0c0");

    // 外形框4 is shown so that the labels inside it are visible to sample.
    unit<QWidget>("外形框4").show();
    for (const UnitSpec& spec : layoutTable()) {
        if (spec.kind != UnitKind::Label || spec.backColour != kNoColour || spec.hidden)
            continue;
        SCOPED_TRACE(spec.name);
        auto& widget = unit<QLabel>(spec.name);
        showPageOf(spec.name);
        EXPECT_TRUE(widget.autoFillBackground());
        // The pixel is compared with the label shown and then hidden. Equal colours mean the label
        // paints the same ground as its container.
        const QPoint corner = widget.mapTo(&window(), QPoint(widget.width() - 1, 1));
        const QString drawn = pixel(corner);
        widget.hide();
        EXPECT_EQ(drawn, pixel(corner));
        widget.show();
    }
}

TEST_F(LayoutTest, HiddenUnitsStayHiddenOnEveryPage)
{
    auto& pages = unit<QTabWidget>("高级选择夹1");
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        // Events are processed so the page switch has taken effect before visibility is checked.
        QCoreApplication::processEvents();
        for (const char* name : {"外形框4", "标签roll1", "标签yaw1", "标签追踪", "标签放大", "标签偏移"})
            EXPECT_FALSE(unit<QWidget>(name).isVisible()) << name;
    }
    pages.setCurrentIndex(1);
    EXPECT_TRUE(unit<QWidget>("画板2").isVisible());
    // With page 1 current, 画板2 is visible while 标签accx, which lies on another page, is not.
    EXPECT_FALSE(unit<QWidget>("标签accx").isVisible());
}

TEST_F(LayoutTest, NonVisualUnits)
{
    EXPECT_FALSE(unit<QTimer>("时钟1").isActive());
    EXPECT_FALSE(unit<QTimer>("时钟2").isActive());
    auto& port = unit<SerialPort>("端口1");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 100);   // left at the last number the probe tried
    EXPECT_EQ(port.baudRate(), 115200);
    // Units with no widget of their own still exist as objects parented to the window.
    for (const char* name : {"脚本组件1", "Excel程序1", "Excel工作簿1", "Excel图表1"})
        EXPECT_EQ(window().findChild<QObject*>(text(name))->parent(), &window()) << name;
}
