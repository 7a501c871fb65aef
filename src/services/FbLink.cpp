/*
 * Hands package_name to AppLinks::openApp(), which chooses between app, store page and web page.
 */
#include "services/FbLink.h"

#include "engine/core/Reflection.h"
#include "services/AppLinks.h"

namespace dl {

void FbLink::openApp() { AppLinks::openApp(engine(), package_name); }

DL_COMPONENT(FbLink) { b.field("package_name", &FbLink::package_name).op("openApp", &FbLink::openApp); }

} // namespace dl
