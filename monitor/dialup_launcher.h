// Opens every desktop object listed under "Objectids" in the private profile "QUARLOX.INI".
// Runs on the calling thread (the launcher thread); its error boxes are modal on that thread.
#pragma once

void DialupLauncher();
