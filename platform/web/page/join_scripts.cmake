# cmake -Dinputs=A|B|C -Doutput=FILE -P join_scripts.cmake
# Joins scripts into one, in order, without their source-map comments: the maps
# are not shipped.
string(REPLACE "|" ";" inputs "${inputs}")
file(WRITE ${output} "")
foreach(input IN LISTS inputs)
    file(READ ${input} text)
    string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*" "" text "${text}")
    file(APPEND ${output} "${text}\n")
endforeach()
