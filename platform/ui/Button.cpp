#include "platform/ui/Button.h"

#include "platform/audio/Audio.h"
#include "platform/scene/SceneHost.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled() || !CanvasGroup::Interactable(gameObject())) return;
  engine().audio().PlayOneShot(clickSound.get());
  // A binding may reload the scene or destroy this button; work from a copy.
  const std::vector<NamedCall> calls = onClick;
  for (const NamedCall& call : calls) call.Invoke();
}

}  // namespace platform
