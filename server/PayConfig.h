#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The pay configuration: the diamond price and discount of every item sold
// for diamonds, plus the sale end and caption. The store reads it from
// "purchase_check/pay_config.json"; the server charges the same prices.
class PayConfig {
public:
    // The built-in configuration.
    PayConfig();

    // Reads a configuration text; false (and the old one kept) when it is
    // not a JSON object with a "purchases" array of {type, discount, price}.
    bool parse(const std::string& json, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    // The body served to the store, exactly as configured.
    const std::string& body() const { return body_; }
    // Diamonds charged: price x discount / 100, rounded; nothing for an item
    // that is not configured.
    std::optional<std::int64_t> price(int itemId) const;

    static const char* builtInText();

private:
    struct Entry {
        int discount = 100;
        double price = 0;
    };
    std::string body_;
    std::map<int, Entry> entries_;
};
