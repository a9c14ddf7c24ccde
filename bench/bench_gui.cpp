// The start that no GUI program can avoid, for the benchmark's limit: one
// window call (the first loads the windowing system), then the end.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FindWindowA("VexloBenchNoSuchClass", nullptr);
    return 0;
}
