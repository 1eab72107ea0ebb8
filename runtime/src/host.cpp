/*
 * Connects the runtime to the host's assets, save storage and audio, then builds the document and
 * puts it on the stage; shutDown clears the audio backend and the save root. The services are set
 * before the factory runs, so the document can use them while it is being built.
 */
#include "rt/host.h"

#include "rt/extension.h"
#include "rt/storage.h"

namespace rt {

std::shared_ptr<DisplayObject> startUp(Runtime& runtime, const HostServices& services,
                                       const DocumentFactory& makeDocument) {
  runtime.install();
  runtime.assets().setRoot(services.assetsRoot);
  // The no-saving value counts only when there is no save root.
  if (services.saveRoot.empty() && !services.noSaving.empty())
    SharedObject::setNoSaving(services.noSaving);
  else
    SharedObject::setRoot(services.saveRoot);
  SoundMixer::setBackend(services.audio);
  // Event slot order: ... due timeouts, sound completions, extension status events.
  runtime.addDrain([] { SoundMixer::deliverCompletions(); });
  runtime.addDrain([] { ExtensionContext::drainStatusEvents(); });
  if (!makeDocument) return nullptr;
  auto document = makeDocument(runtime);
  // A fault recorded while the document was built is thrown before the document is added here.
  if (const auto& fault = runtime.contentFault()) throw *fault;
  if (document && !document->parent()) runtime.stage().addChild(document);
  return document;
}

void shutDown() {
  SoundMixer::setBackend(nullptr);
  SharedObject::setRoot({});
}

}  // namespace rt
