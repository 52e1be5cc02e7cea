#include "game/frontend/GameCoreLinks.h"

#include "game/core/PolygonRenderer.h"

namespace Zephyrant {

bool IsPolygonRendererOn()
{
    return MORVANE::PolygonRenderer::enable_state == 1;
}

void EnablePolygonRenderer(bool on)
{
    MORVANE::PolygonRenderer::enable_state = on ? 1 : 0;
}

}  // namespace Zephyrant
