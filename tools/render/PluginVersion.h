#pragma once
// The version the plug-in reports to hosts: the version field of its effect record.

namespace quarvelrender {

int pluginVersion();

}  // namespace quarvelrender
