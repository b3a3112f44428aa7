#include "forms/frmBot.h"

void frmBot::mnuConnect_Click() {}
void frmBot::mnuDisc_Click() {}
void frmBot::mnuRecon_Click() {}
void frmBot::mnuExit_Click() {}
void frmBot::tmrRecon_Timer() {}
void frmBot::Winsock_Connect() {}
void frmBot::Winsock_DataArrival(qint32) {}
void frmBot::Winsock_Close() {}
void frmBot::Winsock_Error(int, const QString &) {}
