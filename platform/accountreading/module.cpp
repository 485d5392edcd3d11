// The account-reading library's entry: the quick reading of account files.
#include "core/account/accountfilequick.h"
#include "platform/accountreadingmodule.h"

extern "C" __attribute__((visibility("default")))
const platform::AccountReadingEntry korvato_account_reading_entry{
    KORVATO_ACCOUNTREADING_INTERFACE, &korvato::account::readAccountFileQuickly};
