#pragma once
// Builds the window's units from the layout table: one widget, timer or serial unit per row.
#include "app/layout_table.h"

#include <vector>

class QWidget;

void buildUnits(QWidget& window, const std::vector<UnitSpec>& table);
