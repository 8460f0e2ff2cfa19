#include "world/PathBase.h"

void LineRendererPath::Init(WhileDone done, eng::Object* tagert) {
  Done = std::move(done);
  _target = tagert;
}
std::vector<eng::Vec2> LineRendererPath::Bers(const std::vector<eng::Vec2>&, float, float) { return {}; }
void LineRendererPath::TestDraw() {}
void LineRendererPath::OnStartDraw() {}
eng::Routine LineRendererPath::Draw(std::vector<eng::Vec2>) { co_return; }

void FootprintPath::Init(WhileDone done, eng::Object* tagert) {
  Done = std::move(done);
  _target = tagert;
}
void FootprintPath::OnStartDraw() {}
eng::Routine FootprintPath::CurveShow(std::vector<eng::Vec2>) { co_return; }
