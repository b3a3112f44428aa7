#include "forms/frmBot.h"

void frmBot::mnuConfig_Click() {}
void frmBot::mnuDatabase_Click() {}
