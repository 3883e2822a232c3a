#include "kxpdfbackgroundthread.h"

void KxpdfBackGroundThread::reportProgress(int) {}
