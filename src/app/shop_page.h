#pragma once
#include <QString>

// The maker's shop page that 按钮15 opens: the build setting VELMORA_SHOP_URL.
QString shopPageAddress();
