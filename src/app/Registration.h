// The registration file through which the debugger module finds this program:
// $XDG_DATA_HOME/perlscope/server with "path=<absolute executable>" and "protocol=1".
// Part of the channel protocol: change both sides.
#pragma once
#include <QString>

constexpr int PERLSCOPE_PROTOCOL = 1;

QString RegistrationFile();
// Writes the registration for the executable; false (with a message) when it cannot.
bool WriteRegistration(const QString& strExecutable, QString* pError);
