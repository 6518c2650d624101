// The engine's components, assets and records, declared for headers that only hold references
// or pointers to them (a Ref<Slider> field, an Animator* parameter). The file that uses one
// includes its own header.
#pragma once

namespace platform {

// core
struct Color32;
// scene
class Registry;
class SceneObject;
// animation
class Animator;
class AnimatorController;
// audio
class AudioClip;
class AudioSource;
// navigation
class NavAgent;
// particles
class ParticleEmitter;
// physics
class BoxCollider;
class CapsuleCollider;
class Collider;
class MeshCollider;
class RigidBody;
class SphereCollider;
// render
class Camera;
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
class Sprite;
struct MaterialColor;
// ui
class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class Image;
class PointerHandler;
class Slider;
class TextLabel;
struct PointerData;

}  // namespace platform
