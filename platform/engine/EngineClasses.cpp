/*
 * Connects the engine's concrete classes to the generic registry and scene code. One function
 * fills a registry with asset kinds and component classes; the other gives an engine a setup that
 * Engine::NewScene runs on each scene it makes, before that scene is loaded. Scenes created before
 * the setup is added do not get these parts.
 */
#include "platform/engine/EngineClasses.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshRendererList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"

namespace platform {

void RegisterEngineClasses(Registry& registry) {
  registry.AddAssetKind<Material>("materials");
  registry.AddAssetKind<Sprite>("sprites");
  registry.AddAssetKind<AudioClip>("sounds");
  registry.AddAssetKind<AnimationClip>("clips");
  registry.AddAssetKind<AnimatorController>("controllers");

  // The names are plain strings equal to the class names, so renaming a class does not change the
  // name it is registered under.
  registry.Add<Animator>("Animator");
  registry.Add<AudioSource>("AudioSource");
  registry.Add<Camera>("Camera");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.Add<Canvas>("Canvas");
  registry.Add<UIRect>("UIRect");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<Image>("Image");
  registry.Add<TextLabel>("TextLabel");
  registry.Add<Slider>("Slider");
  registry.Add<Button>("Button");
  registry.Add<RigidBody>("RigidBody");
  registry.Add<BoxCollider>("BoxCollider");
  registry.Add<SphereCollider>("SphereCollider");
  registry.Add<CapsuleCollider>("CapsuleCollider");
  registry.Add<MeshCollider>("MeshCollider");
  registry.Add<NavAgent>("NavAgent");
  registry.Add<ParticleEmitter>("ParticleEmitter");
}

// Call it once per engine: each call adds another setup, and a second one would add every part to
// a scene twice.
void InstallEngineParts(Engine& engine) {
  // The setup captures nothing and makes fresh systems for each scene. Engine::Replace looks up
  // the event, physics, navigation and animation systems by type; the other three get their frame
  // hooks through ForOtherSystems.
  engine.AddSceneSetup([](Scene& scene) {
    scene.AddSystem(std::make_unique<RenderSettings>());
    scene.AddSystem(std::make_unique<MeshRendererList>());
    scene.AddSystem(std::make_unique<EventSystem>(scene));
    scene.AddSystem(std::make_unique<AnimationSystem>());
    scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
    scene.AddSystem(std::make_unique<NavigationSystem>(scene));
    scene.AddSystem(std::make_unique<ParticleSystem>());
  });
}

}  // namespace platform
