// A live label draws exactly the pixels a QLabel of the same look draws, for the looks the
// window's readouts have and for texts it cannot draw from its own glyphs.
#include "platform/widgets/fonts.h"
#include "platform/widgets/live_label.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// One readout appearance, applied identically to a QLabel and a LiveLabel so their grabs can be
// compared; `what` names the look in failure messages, and `sunken` asks for a two-pixel sunken
// panel frame.
struct LabelLook {
    const char* what;
    QFont font;
    QColor text;
    QColor ground;
    bool sunken;
    Qt::Alignment alignment;
    QSize size;
};

// Seven looks: bold and plain faces, several sizes, coloured grounds, frame and no frame, and
// centred, left and right-bottom alignment, so the glyph placement of the live label is checked in
// each of them.
std::vector<LabelLook> looks()
{
    return {
        {"big readout", unitFont(FontFace::Default, 21, true), Qt::red, Qt::white, true, Qt::AlignCenter, {88, 32}},
        {"statistics cell", unitFont(FontFace::Default, 21, true), Qt::blue, Qt::white, true, Qt::AlignCenter,
         {88, 24}},
        {"data value", unitFont(FontFace::Default, 16, true), Qt::black, QColor(0x80e000), true, Qt::AlignCenter,
         {96, 32}},
        {"counter, bitmap face", unitFont(FontFace::Default, 16, false), QColor(0x008000), Qt::cyan, true,
         Qt::AlignCenter, {88, 32}},
        {"frame rate, no frame", unitFont(FontFace::Default, 16, true), Qt::white, Qt::black, false, Qt::AlignCenter,
         {56, 40}},
        {"left, indented by its frame", unitFont(FontFace::Default, 14, false), Qt::black, Qt::yellow, true,
         Qt::AlignLeft | Qt::AlignVCenter, {90, 30}},
        {"right and bottom", unitFont(FontFace::Kai, 19, false), Qt::darkMagenta, Qt::white, true,
         Qt::AlignRight | Qt::AlignBottom, {90, 30}},
    };
}

// A template so the same steps reach both QLabel and LiveLabel. Auto-fill makes the ground colour
// paint the whole rectangle, and the fixed size gives both grabs equal dimensions. A look without
// `sunken` leaves any frame set by an earlier look in place.
template <class Label>
void giveLook(Label& label, const LabelLook& look)
{
    label.setFont(look.font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, look.text);
    palette.setColor(QPalette::Window, look.ground);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setAlignment(look.alignment);
    if (look.sunken) {
        label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label.setLineWidth(2);
    }
    label.setFixedSize(look.size);
}

// Renders the widget off screen and converts to RGB32 so the pixel comparison sees one format for
// both labels.
QImage drawn(QWidget& label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Names the first pixel where the two pictures differ, or says they are the same.
std::string firstDifference(const QImage& expected, const QImage& actual)
{
    // Sizes are compared first; otherwise pixel() would read outside the smaller image.
    if (expected.size() != actual.size())
        return "sizes differ";
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return "differs at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "same";
}

// Plain ASCII readout texts: numbers at the edges of 16-bit ranges, signs and decimals, letters,
// spaces and punctuation, every one of which the live label is expected to draw from its own
// glyphs.
const char* const kTexts[] = {"0", "-327.68", "655.35", "32767", "-32768", "100hz", "0.7071", "-0.0012",
                              "123456789012", "3", "RX: 1 2", "~|}{`_^]\\[@?>=;:/,+*)('\"%$#!"};

TEST(LiveLabel, DrawsWhatAQLabelDrawsInEveryReadoutLook)
{
    for (const LabelLook& look : looks()) {
        QLabel plain(QStringLiteral("0"));
        LiveLabel live(QStringLiteral("0"));
        giveLook(plain, look);
        giveLook(live, look);
        for (const char* text : kTexts) {
            plain.setText(QString::fromLatin1(text));
            live.setText(QString::fromLatin1(text));
            // The look name and the text go into the message so a failing pair can be found among
            // all looks times all texts.
            EXPECT_EQ(firstDifference(drawn(plain), drawn(live)), "same") << look.what << ": \"" << text << "\"";
            EXPECT_TRUE(live.drewItself()) << look.what << ": \"" << text << "\"";
        }
    }
}

TEST(LiveLabel, TextsItCannotDrawFromItsGlyphsAreDrawnAsAQLabelDrawsThem)
{
    const LabelLook look = looks().front();
    QLabel plain(QStringLiteral("0"));
    LiveLabel live(QStringLiteral("0"));
    giveLook(plain, look);
    giveLook(live, look);
    // Chinese characters, an ampersand, rich-text markup, the empty text and a tab, each of which
    // must fall back to QLabel drawing yet give the same pixels.
    for (const char* text : {"温度 25", "a&b", "<b>9</b>", "", "\t1"}) {
        plain.setText(QString::fromUtf8(text));
        live.setText(QString::fromUtf8(text));
        EXPECT_EQ(firstDifference(drawn(plain), drawn(live)), "same") << "\"" << text << "\"";
        EXPECT_FALSE(live.drewItself()) << "\"" << text << "\"";
    }
    // Checked after the last text of the loop, the tab, so the disabled colours are compared on
    // the fallback path.
    live.setEnabled(false);
    plain.setEnabled(false);
    EXPECT_EQ(firstDifference(drawn(plain), drawn(live)), "same") << "disabled";
}

// The same two labels go through every look in turn, so each look is applied on top of the one
// before, as a running window would change them.
TEST(LiveLabel, FollowsANewFontColourAndSize)
{
    QLabel plain(QStringLiteral("-12.50"));
    LiveLabel live(QStringLiteral("-12.50"));
    for (const LabelLook& look : looks()) {
        giveLook(plain, look);
        giveLook(live, look);
        EXPECT_EQ(firstDifference(drawn(plain), drawn(live)), "same") << look.what;
    }
}

} // namespace
