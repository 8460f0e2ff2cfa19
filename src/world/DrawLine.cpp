#include "world/DrawLine.h"

void DrawLine::Awake() {}
void DrawLine::Start() {}
std::vector<DrawLine::Segment> DrawLine::OnPostRender() { return {}; }
eng::Vec3 DrawLine::MouseToWorld(eng::Vec3 pos) { return pos; }
void DrawLine::OnApplicationQuit() { lineMaterial.reset(); }
