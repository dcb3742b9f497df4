/*
 * Gives the shop page address fixed at build time.
 */
#include "app/shop_page.h"

QString shopPageAddress()
{
    return QStringLiteral(VELMORA_SHOP_URL);
}
