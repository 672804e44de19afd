/*
 * Builds the shared context, handing installation settings the home's installation-file path.
 */
#include "core/AppContext.h"

namespace quelvo {

AppContext::AppContext(const HomePaths& p, Prompts* pr) : paths(p), installation(p.installationFile()), prompts(pr) {}

} // namespace quelvo
