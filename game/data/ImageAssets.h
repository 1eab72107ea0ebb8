// The picture catalogue: one constant per picture the game draws, in the order the game's
// art lists them, and lookup by key. It holds no pixels; a picture class decodes its picture
// from the art pack when the image cache constructs it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "data/ImageAssetClass.h"

namespace data {

class ImageAssets {
 public:
  ImageAssets() = delete;

  static constexpr std::size_t COUNT = 124;

  static constexpr ImageAssetClass SMOKE{"SMOKE"};
  static constexpr ImageAssetClass BITS_BONES{"BITS_BONES"};
  static constexpr ImageAssetClass BITS_BROWN_GOOP{"BITS_BROWN_GOOP"};
  static constexpr ImageAssetClass BITS_BUGS{"BITS_BUGS"};
  static constexpr ImageAssetClass BITS_FRUIT{"BITS_FRUIT"};
  static constexpr ImageAssetClass BITS_GREEN_GOOP{"BITS_GREEN_GOOP"};
  static constexpr ImageAssetClass BITS_LIQUID{"BITS_LIQUID"};
  static constexpr ImageAssetClass BITS_MAGIC{"BITS_MAGIC"};
  static constexpr ImageAssetClass BITS_MEAT{"BITS_MEAT"};
  static constexpr ImageAssetClass BITS_PASTA{"BITS_PASTA"};
  static constexpr ImageAssetClass BITS_SCHOOL_SUPPLIES{"BITS_SCHOOL_SUPPLIES"};
  static constexpr ImageAssetClass BITS_SPARKLES{"BITS_SPARKLES"};
  static constexpr ImageAssetClass BITS_SPICY{"BITS_SPICY"};
  static constexpr ImageAssetClass BITS_SWEETS{"BITS_SWEETS"};
  static constexpr ImageAssetClass BITS_VEGGIES1{"BITS_VEGGIES1"};
  static constexpr ImageAssetClass BITS_VEGGIES2{"BITS_VEGGIES2"};
  static constexpr ImageAssetClass BITS_WEIRD{"BITS_WEIRD"};
  static constexpr ImageAssetClass BITS_WHITE_GOOP{"BITS_WHITE_GOOP"};
  static constexpr ImageAssetClass BITS_YELLOW_GOOP{"BITS_YELLOW_GOOP"};
  static constexpr ImageAssetClass BITS_BREAD{"BITS_BREAD"};
  static constexpr ImageAssetClass BITS_CHEESE{"BITS_CHEESE"};
  static constexpr ImageAssetClass BITS_FISH{"BITS_FISH"};
  static constexpr ImageAssetClass BITS_FEATHERS{"BITS_FEATHERS"};
  static constexpr ImageAssetClass BITS_ICE{"BITS_ICE"};
  static constexpr ImageAssetClass BITS_ELECTRONICS{"BITS_ELECTRONICS"};
  static constexpr ImageAssetClass COINS{"COINS"};
  static constexpr ImageAssetClass RIBEYE_STEAK{"RIBEYE_STEAK"};
  static constexpr ImageAssetClass PUDDING{"PUDDING"};
  static constexpr ImageAssetClass CHEESEBURGER{"CHEESEBURGER"};
  static constexpr ImageAssetClass HOT_DOG{"HOT_DOG"};
  static constexpr ImageAssetClass WHOLE_PIG{"WHOLE_PIG"};
  static constexpr ImageAssetClass FRENCH_FRIES{"FRENCH_FRIES"};
  static constexpr ImageAssetClass ONION_RINGS{"ONION_RINGS"};
  static constexpr ImageAssetClass TUNA_MELT{"TUNA_MELT"};
  static constexpr ImageAssetClass PATTY_MELT{"PATTY_MELT"};
  static constexpr ImageAssetClass BLT{"BLT"};
  static constexpr ImageAssetClass PORKCHOP{"PORKCHOP"};
  static constexpr ImageAssetClass HOT_WINGS{"HOT_WINGS"};
  static constexpr ImageAssetClass NACHOS{"NACHOS"};
  static constexpr ImageAssetClass MEDIUM_POPCORN{"MEDIUM_POPCORN"};
  static constexpr ImageAssetClass BANANA_SPLIT{"BANANA_SPLIT"};
  static constexpr ImageAssetClass CHERRY_PIE{"CHERRY_PIE"};
  static constexpr ImageAssetClass GREEN_JELLO{"GREEN_JELLO"};
  static constexpr ImageAssetClass GYROS{"GYROS"};
  static constexpr ImageAssetClass CHICKEN_SANDWICH{"CHICKEN_SANDWICH"};
  static constexpr ImageAssetClass GRILLED_CHEESE{"GRILLED_CHEESE"};
  static constexpr ImageAssetClass WILTING_SALAD{"WILTING_SALAD"};
  static constexpr ImageAssetClass MEATBALL{"MEATBALL"};
  static constexpr ImageAssetClass CORN_COB{"CORN_COB"};
  static constexpr ImageAssetClass MASHED_TATERS{"MASHED_TATERS"};
  static constexpr ImageAssetClass FRUIT_SALAD{"FRUIT_SALAD"};
  static constexpr ImageAssetClass SPAGHETTI{"SPAGHETTI"};
  static constexpr ImageAssetClass STUFFED_TURKEY{"STUFFED_TURKEY"};
  static constexpr ImageAssetClass GARLIC_BREAD{"GARLIC_BREAD"};
  static constexpr ImageAssetClass BAGUETTE{"BAGUETTE"};
  static constexpr ImageAssetClass CHEESE_PIZZA{"CHEESE_PIZZA"};
  static constexpr ImageAssetClass CHEESE_STIX{"CHEESE_STIX"};
  static constexpr ImageAssetClass CHICKEN_NOODLE_SOUP{"CHICKEN_NOODLE_SOUP"};
  static constexpr ImageAssetClass FISH_TACOS{"FISH_TACOS"};
  static constexpr ImageAssetClass GRILLED_SALMON{"GRILLED_SALMON"};
  static constexpr ImageAssetClass CHOCOLATE_MILK{"CHOCOLATE_MILK"};
  static constexpr ImageAssetClass HOT_TEA{"HOT_TEA"};
  static constexpr ImageAssetClass ICED_TEA{"ICED_TEA"};
  static constexpr ImageAssetClass ENTIRE_SWORDFISH{"ENTIRE_SWORDFISH"};
  static constexpr ImageAssetClass HOT_COCOA{"HOT_COCOA"};
  static constexpr ImageAssetClass REUBEN{"REUBEN"};
  static constexpr ImageAssetClass FRIED_CHICKEN{"FRIED_CHICKEN"};
  static constexpr ImageAssetClass PEPPERED_EGG_SANDWICH{"PEPPERED_EGG_SANDWICH"};
  static constexpr ImageAssetClass BAKED_TATEMAW{"BAKED_TATEMAW"};
  static constexpr ImageAssetClass CAESAR_SALAD{"CAESAR_SALAD"};
  static constexpr ImageAssetClass COLE_SLAW{"COLE_SLAW"};
  static constexpr ImageAssetClass MELON_BALLS{"MELON_BALLS"};
  static constexpr ImageAssetClass MAC_N_CHEESE{"MAC_N_CHEESE"};
  static constexpr ImageAssetClass FRENCH_TOAST{"FRENCH_TOAST"};
  static constexpr ImageAssetClass CHILI{"CHILI"};
  static constexpr ImageAssetClass SLOPPY_JOE{"SLOPPY_JOE"};
  static constexpr ImageAssetClass GARDEN_SALAD{"GARDEN_SALAD"};
  static constexpr ImageAssetClass BANANA_FLAMBE{"BANANA_FLAMBE"};
  static constexpr ImageAssetClass BEACH_BALL_STUFFED_WITH_CLAMS{"BEACH_BALL_STUFFED_WITH_CLAMS"};
  static constexpr ImageAssetClass BLACK_BEANS{"BLACK_BEANS"};
  static constexpr ImageAssetClass EDIBLE_FRUIT_ARRANGEMENT{"EDIBLE_FRUIT_ARRANGEMENT"};
  static constexpr ImageAssetClass MOSTACHOLI{"MOSTACHOLI"};
  static constexpr ImageAssetClass RAVIOLI{"RAVIOLI"};
  static constexpr ImageAssetClass LASAGNA{"LASAGNA"};
  static constexpr ImageAssetClass RAMEN{"RAMEN"};
  static constexpr ImageAssetClass FRIED_RICE{"FRIED_RICE"};
  static constexpr ImageAssetClass COW_HOOF_ON_WHEAT{"COW_HOOF_ON_WHEAT"};
  static constexpr ImageAssetClass BAGEL{"BAGEL"};
  static constexpr ImageAssetClass COTTAGE_CHEESE{"COTTAGE_CHEESE"};
  static constexpr ImageAssetClass SOCK_FILLED_WITH_GRAVY{"SOCK_FILLED_WITH_GRAVY"};
  static constexpr ImageAssetClass YOGURT_PARFAIT{"YOGURT_PARFAIT"};
  static constexpr ImageAssetClass CLOUD_OF_WASABI_GAS{"CLOUD_OF_WASABI_GAS"};
  static constexpr ImageAssetClass SALAMI_SKINS{"SALAMI_SKINS"};
  static constexpr ImageAssetClass CLAM_CHOWDER{"CLAM_CHOWDER"};
  static constexpr ImageAssetClass LOBSTER_BISQUE{"LOBSTER_BISQUE"};
  static constexpr ImageAssetClass CHOCOLATE_CHIP_COOKIES{"CHOCOLATE_CHIP_COOKIES"};
  static constexpr ImageAssetClass BIRTHDAY_CAKE{"BIRTHDAY_CAKE"};
  static constexpr ImageAssetClass CHICKEN_HEAD{"CHICKEN_HEAD"};
  static constexpr ImageAssetClass MEAT_STATUE{"MEAT_STATUE"};
  static constexpr ImageAssetClass SINGLE_PINECONE{"SINGLE_PINECONE"};
  static constexpr ImageAssetClass LONG_TONGUE_ON_HEADCHEESE{"LONG_TONGUE_ON_HEADCHEESE"};
  static constexpr ImageAssetClass COCKROACH_STAPLED_TO_A_GRAPE{"COCKROACH_STAPLED_TO_A_GRAPE"};
  static constexpr ImageAssetClass CREAM_OF_WOLF_SOUP{"CREAM_OF_WOLF_SOUP"};
  static constexpr ImageAssetClass ANTLER_PIE{"ANTLER_PIE"};
  static constexpr ImageAssetClass UNICORN_STEAK{"UNICORN_STEAK"};
  static constexpr ImageAssetClass SPIDER_MUFFIN{"SPIDER_MUFFIN"};
  static constexpr ImageAssetClass ONION_GOLEM{"ONION_GOLEM"};
  static constexpr ImageAssetClass TURTLE_SHELL_PANCAKES{"TURTLE_SHELL_PANCAKES"};
  static constexpr ImageAssetClass GOOD_SIZED_ROCK{"GOOD_SIZED_ROCK"};
  static constexpr ImageAssetClass YETTI_TOES{"YETTI_TOES"};
  static constexpr ImageAssetClass TP_CANOLI{"TP_CANOLI"};
  static constexpr ImageAssetClass JELLIED_SAW_BLADES{"JELLIED_SAW_BLADES"};
  static constexpr ImageAssetClass LARD_BUBBLE{"LARD_BUBBLE"};
  static constexpr ImageAssetClass SOLID_MAPLE_SYRUP{"SOLID_MAPLE_SYRUP"};
  static constexpr ImageAssetClass ORIGAMI_HOT_DOG{"ORIGAMI_HOT_DOG"};
  static constexpr ImageAssetClass SNAKES{"SNAKES"};
  static constexpr ImageAssetClass LIQUID_PIZZA{"LIQUID_PIZZA"};
  static constexpr ImageAssetClass TAR_AND_FEATHERS{"TAR_AND_FEATHERS"};
  static constexpr ImageAssetClass BEAR_EARS{"BEAR_EARS"};
  static constexpr ImageAssetClass JACK_O_LANTERN{"JACK_O_LANTERN"};
  static constexpr ImageAssetClass RAPTOR_TALON_SUNDAE{"RAPTOR_TALON_SUNDAE"};
  static constexpr ImageAssetClass BABY_CAMEL_HUMP{"BABY_CAMEL_HUMP"};
  static constexpr ImageAssetClass HIPSTER_CRAB{"HIPSTER_CRAB"};
  static constexpr ImageAssetClass PORTAL_TO_MEATWORLD{"PORTAL_TO_MEATWORLD"};

  // Every picture class in declaration order.
  static const std::array<const ImageAssetClass*, COUNT>& all();
  // The picture class of a key, or null when no picture has that key (keys are case-sensitive).
  static const ImageAssetClass* get(std::string_view key);
};

}  // namespace data
