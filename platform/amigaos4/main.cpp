// zephyrant-os4: the program's entry.
#include "platform/amigaos4/OS4_Main.h"

int main(int argc, char** argv)
{
    return OS4Main(argc, argv);
}
