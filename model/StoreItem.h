#pragma once

// One diamond-priced thing in the store.
struct StoreItem {
    int discount = 100;   // percent of the list price charged; 100 = no discount
    float price = 0.0f;   // list price in diamonds
};
