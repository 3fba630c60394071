# Runs the cross-built GoogleTest programs under Wine, one ctest test per
# test case. (Placeholder until the Wine fixture lands: plain wine.)
function(hetian_wine_discover target)
    add_test(NAME ${target} COMMAND wine $<TARGET_FILE:${target}>)
endfunction()
