/*
 * Builds a name by drawing each character uniformly from 62 letters and digits with
 * std::random_device, one draw per character.
 */
#include "platform/files/random_name.h"

#include <random>
#include <string_view>

std::string randomLetters(int count)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::string name;
    for (int i = 0; i < count; ++i)
        name += letters[pick(random)];
    return name;
}
