#pragma once
#include <QComboBox>

// ComboBox.selectedIndex written from code: the current item becomes the given one (clamped
// to the items, -1 meaning none) and its text is copied into the field; no event fires.
inline void setComboSelectedIndex(QComboBox& combo, int index)
{
    if (combo.count() == 0) {
        combo.setCurrentIndex(-1);
        return;
    }
    index = index < -1 ? -1 : (index >= combo.count() ? combo.count() - 1 : index);
    combo.setCurrentIndex(index);
    combo.setEditText(index >= 0 ? combo.itemText(index) : QString());
}
