// What the desktop keeps about its objects in the user profile, read for the Startup-objects
// dialog: the list of every object ID, and a short identification of one of them.
#pragma once

#include "platform/prf.h"

#include <string>
#include <vector>

struct ObjectIdentification {
    std::string caption; // "Object title info" or "Object path info"
    std::string text;    // "Objectid <id> is \n<title, path or No idea>"
};

// The key names of one application in the order the profile gives them; empty when it has
// none or cannot be read.
std::vector<std::string> ReadKeyNames(HINI profile, PCSZ application);

// Every object ID on the system.
std::vector<std::string> ListObjectIds();

// The title of an abstract object, read from the profile alone, or the path of any other;
// "No idea" when neither can be found.
ObjectIdentification IdentifyObjectId(PCSZ objectId);
