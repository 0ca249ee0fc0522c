#pragma once

// The published interfaces of the control client library. Programs create the root object by
// class name, platform::com::CreateObjectAs<cvcomm121::_ZARivovi>("cvcomm121.ZARivovi"), and
// reach everything else through it.
#include "cvcomm121/CVUserType.h"
#include "cvcomm121/DirectoryList.h"
#include "cvcomm121/Enums.h"
#include "cvcomm121/SearchResult.h"
#include "cvcomm121/_CmdAliases.h"
#include "cvcomm121/_Collection.h"
#include "cvcomm121/_Commands.h"
#include "cvcomm121/_CustDomains.h"
#include "cvcomm121/_Domain.h"
#include "cvcomm121/_DomainAliases.h"
#include "cvcomm121/_Domains.h"
#include "cvcomm121/_FileServices.h"
#include "cvcomm121/_FrozList.h"
#include "cvcomm121/_MlUsers.h"
#include "cvcomm121/_PopConnectors.h"
#include "cvcomm121/_PopLnks.h"
#include "cvcomm121/_User.h"
#include "cvcomm121/_UserAliases.h"
#include "cvcomm121/_UserSearch.h"
#include "cvcomm121/_UserStats.h"
#include "cvcomm121/_UserVars.h"
#include "cvcomm121/_Users.h"
#include "cvcomm121/_ZARivovi.h"
