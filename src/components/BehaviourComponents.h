#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace BasicScript::Component {

// Registers the behaviour components with a layout component registry under their class names
// (BlinkObject, BreathObject, ButtonObject, DragObject, FloatObject, FrameAnimation,
// HorizontalMoveObject, VerticalMoveObject, LocalMoveObject, RotateObject, Line, FoodObject).
// Call it once at start-up, before the first layout is built:
//
//   BasicScript::Component::RegisterBehaviourComponents(Engine::ComponentRegistry::Shared());
//
// Settings use the public field names; enums are written by value name ("ZoomIn", "Sine").
// FrameAnimation takes "frames", a list of sprite references. Object references (a drag
// target, a line's ends) and callbacks are set by the code that owns the scene.
void RegisterBehaviourComponents(Engine::ComponentRegistry& registry);

}  // namespace BasicScript::Component
