#pragma once
// A full or failing disk stood in for tests.
//   - While a write error is injected, every checked write of this layer (writeAll and what
//     uses it) and every free-space query fails with it.
//   - While a flush error is injected for a kind of flush, every flush of that kind
//     (file_flush.h) fails with it.
enum class FlushKind { File, Folder };

void injectWriteError(int error);   // an errno value; 0 ends the injection
int injectedWriteError();
void injectFlushError(FlushKind kind, int error);   // an errno value; 0 ends the injection
int injectedFlushError(FlushKind kind);
