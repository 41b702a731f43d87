#include "online/account_client.hpp"

#include "core/main.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

AccountClient::AccountClient() : Node("AccountClient") {}

void AccountClient::setup(Main& game) {
    enabled = !game.cosmetics->memory_only && !Os::has_argument("--web-qa");
}
