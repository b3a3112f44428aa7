#include "forms/frmBot.h"

void frmBot::cmdSend_Click() {}
void frmBot::ChannelUsers_Click() {}
void frmBot::AntiIdle_Timer() {}
