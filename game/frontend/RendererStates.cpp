#include "engine/media/RAL.h"

// The game's own render states after the layer's initial ones: it keeps them.
void SetupInitialRendererStates()
{
}
