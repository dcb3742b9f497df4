#include "app/unit_builder.h"

#include "app/page_control.h"
#include "platform/edit_box/stream_edit_box.h"
#include "platform/serial/serial_port.h"
#include "platform/widgets/draw_panel.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/live_label.h"
#include "platform/widgets/picture_panel.h"
#include "platform/widgets/status_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <map>

namespace {
constexpr int kSunkenEdgeWidth = 2;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QWidget* makeLabel(const UnitSpec& spec)
{
    auto* label = spec.liveValue ? new LiveLabel(text(spec.caption)) : new QLabel(text(spec.caption));
    // A label paints its ground, the default one where its row gives no colour: it covers what
    // it is drawn above.
    label->setAutoFillBackground(true);
    label->setAlignment(spec.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (spec.border == Border::Sunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(kSunkenEdgeWidth);
    }
    return label;
}

QWidget* makeComboBox(const UnitSpec& spec)
{
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // A typed text stays as typed: no completion to a list item, nothing added to the list.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Ending an edit (Enter, focus out) on a text equal to an item would select that item and
    // report it as chosen; only a pick from the list is a choice.
    QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
    for (const char* item : spec.items)
        combo->addItem(text(item));
    combo->setEditText(QString());
    return combo;
}

QWidget* makeEditBox(const UnitSpec& spec)
{
    if (!spec.multiLine) {
        auto* edit = new QLineEdit(text(spec.caption));
        edit->setReadOnly(spec.readOnly);
        return edit;
    }
    if (spec.streamed) {
        auto* box = new StreamEditBox;
        box->setText(text(spec.caption));
        return box;
    }
    auto* edit = new QPlainTextEdit(text(spec.caption));
    edit->setReadOnly(spec.readOnly);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

QWidget* makeShapeBox(const UnitSpec& spec)
{
    auto* shape = new QFrame;
    if (spec.border == Border::SeparatorBar) {
        // Filled rectangle inside a 1 px outline in the text colour.
        shape->setFrameStyle(QFrame::Box | QFrame::Plain);
        shape->setLineWidth(1);
    } else {
        shape->setFrameStyle(QFrame::NoFrame);
    }
    return shape;
}

QWidget* makeScrollBar(const UnitSpec& spec)
{
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setRange(spec.range.minimum, spec.range.maximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(spec.range.position);
    return bar;
}

QWidget* makePageControl()
{
    auto* pages = new PageControl;
    pages->tabBar()->setFont(unitFont(FontFace::Song, 12, false));
    for (const char* title : pageTitles())
        pages->addPage(text(title));
    pages->setCurrentIndex(0);
    return pages;
}

QWidget* makeWidget(const UnitSpec& spec)
{
    switch (spec.kind) {
    case UnitKind::Label: return makeLabel(spec);
    case UnitKind::Button: return new QPushButton(text(spec.caption));
    case UnitKind::CheckBox: {
        auto* box = new QCheckBox(text(spec.caption));
        box->setChecked(spec.checked);
        return box;
    }
    case UnitKind::RadioBox: {
        auto* box = new QRadioButton(text(spec.caption));
        box->setChecked(spec.checked);
        return box;
    }
    case UnitKind::ComboBox: return makeComboBox(spec);
    case UnitKind::EditBox: return makeEditBox(spec);
    case UnitKind::ShapeBox: return makeShapeBox(spec);
    case UnitKind::GroupBox: return new QGroupBox(text(spec.caption));
    case UnitKind::HScrollBar: return makeScrollBar(spec);
    case UnitKind::DrawPanel: return new DrawPanel;
    case UnitKind::PicturePanel: return new PicturePanel;
    case UnitKind::PageControl: return makePageControl();
    case UnitKind::StatusBar: return new StatusBar;
    default: return nullptr;
    }
}

QObject* makeNonVisual(const UnitSpec& spec, QWidget& window)
{
    switch (spec.kind) {
    case UnitKind::Timer: return new QTimer(&window);
    case UnitKind::SerialPort: return new SerialPort(&window);
    default: return new QObject(&window);
    }
}

void applyLook(QWidget& widget, const UnitSpec& spec)
{
    if (spec.font.pixelSize > 0)
        widget.setFont(unitFont(spec.font.face, spec.font.pixelSize, spec.font.bold));
    // Edit boxes draw text and ground in the Text and Base roles; labels, boxes and shapes in
    // their own foreground and background roles (a check box's ground is the Button role).
    const bool textArea = qobject_cast<QLineEdit*>(&widget) != nullptr
        || qobject_cast<QPlainTextEdit*>(&widget) != nullptr || qobject_cast<StreamEditBox*>(&widget) != nullptr;
    QPalette palette = widget.palette();
    if (spec.textColour != kNoColour) {
        const QColor colour = QColor::fromRgb(spec.textColour);
        if (textArea) {
            palette.setColor(QPalette::Text, colour);
        } else {
            palette.setColor(QPalette::WindowText, colour);
            palette.setColor(widget.foregroundRole(), colour);
        }
    }
    if (spec.backColour != kNoColour) {
        const QColor colour = QColor::fromRgb(spec.backColour);
        if (textArea) {
            palette.setColor(QPalette::Base, colour);
        } else {
            palette.setColor(QPalette::Window, colour);
            palette.setColor(widget.backgroundRole(), colour);
            widget.setAutoFillBackground(true);
        }
    }
    widget.setPalette(palette);
}
} // namespace

void buildUnits(QWidget& window, const std::vector<UnitSpec>& table)
{
    std::map<Container, QWidget*> containers{{Container::Window, &window}};
    std::vector<QWidget*> drawnAbove;
    for (const UnitSpec& spec : table) {
        const QString name = text(spec.name);
        if (spec.container == Container::None) {
            makeNonVisual(spec, window)->setObjectName(name);
            continue;
        }
        QWidget* widget = makeWidget(spec);
        widget->setObjectName(name);
        widget->setParent(containers.at(spec.container));
        // Fixed: the table places every unit and nothing lays them out again, so a new text
        // (a readout a hundred times a second) need not ask the parent for a layout pass.
        widget->setFixedSize(spec.rect.width, spec.rect.height);
        widget->move(spec.rect.left, spec.rect.top);
        applyLook(*widget, spec);
        widget->setHidden(spec.hidden);
        if (spec.drawnAbove)
            drawnAbove.push_back(widget);
        if (spec.holds != Container::None)
            containers.emplace(spec.holds, widget);
        if (auto* pages = qobject_cast<PageControl*>(widget)) {
            for (Container page : {Container::DataPage, Container::CurvePage, Container::HexPage,
                                   Container::SettingsPage, Container::HelpPage})
                containers.emplace(page, pages->canvas(pageIndex(page)));
        }
    }
    for (QWidget* widget : drawnAbove)
        widget->raise();
}
