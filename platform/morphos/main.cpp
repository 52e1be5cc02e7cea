// zephyrant-mos: the program's entry.
#include "platform/morphos/MorphOS_Main.h"

int main(int argc, char** argv)
{
    return MorphOSMain(argc, argv);
}
