#pragma once
// A full disk stood in for tests: while an error is injected, every checked write of this
// layer (writeAll and what uses it) and every free-space query fails with it.
void injectWriteError(int error);   // an errno value; 0 ends the injection
int injectedWriteError();
