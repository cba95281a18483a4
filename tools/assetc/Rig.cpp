/*
 * Lists the bones in node order, with `rootName` standing for node 0, so a bone's index is also
 * its node's index in the document.
 */
#include "assetc/Rig.h"

#include "assetc/BuildError.h"

namespace Assetc {

std::vector<std::string> Rig::BoneNames(const SvgDocument& doc, const std::string& rootName) {
    std::vector<std::string> names = {rootName};
    for (std::size_t i = 1; i < doc.nodes().size(); ++i) {
        const std::string& id = doc.nodes()[i].id;
        if (id == rootName)
            throw BuildError(doc.file(),
                             "group \"" + id + "\" has the file's name, which is the root bone's");
        names.push_back(id);
    }
    return names;
}

}  // namespace Assetc
