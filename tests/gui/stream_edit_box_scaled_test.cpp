// The hex page's edit box on a screen of twice the pixels (QT_SCALE_FACTOR=2): its rows, laid
// out from glyph tiles, look as Qt draws the same text there, as they do at one pixel a pixel.
#include "edit_box_pictures.h"
#include "platform/edit_box/stream_edit_box.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <cstdlib>

namespace {

// Set before main starts the application: the whole program runs at a scale factor of 2.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

const std::string kFrameLine = "5A 5A 1F 22 03 E8 FF 38 00 12 FF F0 01 2C FE D4 00 00 00 01 80 00 7F FF 23 28 FF 6A 00 E1 6F FF FF FE 00 00 1B 7C \r\n";

class ScaledStreamEditBoxTest : public WindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kScaled);
        WindowFixture::SetUp();
        showPageOf("编辑框十六进制");
        QCoreApplication::processEvents();
        ASSERT_EQ(box().viewport()->devicePixelRatio(), 2.0);
    }
    StreamEditBox& box() { return unit<StreamEditBox>("编辑框十六进制"); }
};

TEST_F(ScaledStreamEditBoxTest, RowsLookAsQtDrawsEachCharacterAtItsPlaceAtTwiceThePixels)
{
    box().appendText(kFrameLine + "0123456789 ABCDEF abcdef ~!@#$%^&*()_+ \xe9\xfc\xdf\xe7\xc7" + kFrameLine);
    ASSERT_TRUE(waitUntil([&] { return box().store().rowCount() > 1 && !box().caretRect().isEmpty(); }));
    const int rowHeight = box().caretRect().height();
    const PictureDifference difference = rowsAgainstQt(box(), rowHeight);
    EXPECT_LE(difference.largest, 16) << "where two characters' fringes meet, within a shade";
    EXPECT_LT(difference.pixels, 200);
}

} // namespace
