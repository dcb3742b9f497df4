#pragma once
// Start-up: the journals that runs which ended without their stop (killed, crashed, a power
// cut) left in the temporary folder, saved where their recordings were to be saved.
#include <QString>

// Every journal folder of this user's in `root` whose journal no running recording holds is
// saved as a workbook in the folder its note names, under its name or, when that is taken, the
// first numbered name that is free; its folder then goes. A journal whose save was cut short
// after the workbook got its name is not saved again, and a temporary workbook such a save left
// is removed. A journal that cannot be saved stays. What to tell the user, one line each
// (saved where, or kept where and why); empty when there was nothing.
QString saveLeftRecordings(const QString& root);
