// The lookup an extension's entry point receives.
#pragma once

namespace ov::host {

using InterfaceFunction = void (*)();
InterfaceFunction get_proc_address(const char* name);

}  // namespace ov::host
