// Opens the customer-service page through the account service module's URL
// service; nothing happens while the module is not loaded.
#pragma once

#include <string>

// False when there is no service to open it.
bool OpenCustomerService(const std::u16string& sourceTag);
