#pragma once
// A label for a value that changes many times a second (a readout). Its ground and frame are
// drawn once into a picture, and its text is drawn from glyphs shaped once per character, so a
// new value costs a copy of the picture and a few glyph blits instead of a text layout. The
// pixels are those a QLabel draws; a text with a character outside printable ASCII, a word-wrap
// or a rich-text label is drawn by QLabel itself.
#include <QFont>
#include <QGlyphRun>
#include <QLabel>
#include <QPixmap>
#include <QRawFont>
#include <array>
#include <cstdint>

class LiveLabel : public QLabel {
public:
    explicit LiveLabel(const QString& text, QWidget* parent = nullptr);

    // The text, as last painted, was drawn from the label's own glyphs (not by QLabel).
    bool drewItself() const { return drewItself_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the picture and the glyphs were made for.
    struct Look {
        QSize size;
        qint64 palette = 0;
        QPalette::ColorGroup group = QPalette::Active;
        QFont font;
        int frameStyle = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        QMargins contents;
        qreal pixelRatio = 1;
        bool operator==(const Look&) const = default;
    };
    static constexpr char16_t kFirst = 0x20;
    static constexpr char16_t kLast = 0x7e;
    static constexpr std::size_t kShaped = kLast - kFirst + 1;

    bool drawsItself() const;
    Look currentLook() const;
    void prepare(const Look& look);
    void drawText(QPainter& painter);

    Look look_;
    bool prepared_ = false;
    QPixmap ground_;          // ground and frame, as the label draws them with no text
    QRawFont raw_;            // the font engine QLabel's text layout picks for ASCII
    std::array<quint32, kShaped> glyphs_{};
    std::array<qreal, kShaped> advances_{};
    qreal ascent_ = 0;
    qreal lineHeight_ = 0;
    int halfX_ = 0;           // half the width of "x": QLabel's indent beside a frame
    bool shapedAlone_ = false;   // each character is one glyph, its advance independent of its neighbours
    QList<quint32> runGlyphs_;
    QList<QPointF> runPositions_;
    QGlyphRun run_;
    bool drewItself_ = false;
};
