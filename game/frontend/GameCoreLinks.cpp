#include "game/frontend/GameCoreLinks.h"

namespace Zephyrant {

namespace {
bool l_polygon_renderer_on = false;
}

bool IsPolygonRendererOn()
{
    return l_polygon_renderer_on;
}

void EnablePolygonRenderer(bool on)
{
    l_polygon_renderer_on = on;
}

}  // namespace Zephyrant
