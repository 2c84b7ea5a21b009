/*
 * Holds a map from section name to producer and runs the producers only when a dump or a single
 * section is asked for.
 */
#include "engine/core/StateDump.h"

#include <map>

namespace eng::statedump {

namespace {
// Created on first use, so sections can be registered even during static initialisation.
std::map<std::string, std::function<nlohmann::json()>>& sections() {
    static std::map<std::string, std::function<nlohmann::json()>> s;
    return s;
}
} // namespace

void setSection(const std::string& name, std::function<nlohmann::json()> producer) {
    sections()[name] = std::move(producer);
}

void removeSection(const std::string& name) {
    sections().erase(name);
}

nlohmann::json collect() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, producer] : sections()) {
        // Runs while the map is being walked, so a producer must not remove its own section.
        out[name] = producer();
    }
    return out;
}

std::optional<nlohmann::json> collectSection(const std::string& name) {
    auto it = sections().find(name);
    if (it == sections().end()) {
        return std::nullopt;
    }
    return it->second();
}

} // namespace eng::statedump
