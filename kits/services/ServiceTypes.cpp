#include "kits/services/ServiceTypes.h"

#include "engine/content/Registry.h"
#include "kits/services/ObjectPool.h"

namespace kit {

void RegisterServiceTypes(engine::TypeRegistry& registry) {
    registry.Register<ObjectPool>("ObjectPool").Field("objects", &ObjectPool::objects);
}

}  // namespace kit
