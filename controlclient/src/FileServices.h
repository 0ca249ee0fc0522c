#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_FileServices.h"

namespace cvcomm121 {

// Files under the server's root folder.
// For now it holds what its owner hands down: the Commands object.
class FileServices : public OwnerLink<_FileServices> {
public:
    FileServices() : OwnerLink("FileServices") {}
};

} // namespace cvcomm121
