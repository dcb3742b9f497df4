#include "platform/edit_box/selection_offer.h"

namespace {
const QString kPlainText = QStringLiteral("text/plain");
}

QStringList SelectionOffer::formats() const
{
    return {kPlainText};
}

QVariant SelectionOffer::retrieveData(const QString& mimeType, QMetaType) const
{
    // Qt asks for "text/plain;charset=utf-8" first; a QString serves both.
    return mimeType.startsWith(kPlainText) ? QVariant(text_()) : QVariant();
}
