# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Builds the MSI with wixl: cmake -DWIXL= -DMSIBUILD= -DFAKETIME= -DEXE= -DQM= -DICO=
# -DWXS= -DVERSION= -DEPOCH= -DSTAGE= -DOUT= -P msi.cmake
# wixl takes the files' times into its cabinet and the clock's into the
# summary: the files get the changelog's date and wixl a clock stopped at
# it. The package code, which must change with the contents, is derived
# from them (wixl draws a random one: msibuild writes ours into the
# summary); the product code from the version.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/translations)
file(COPY ${EXE} ${ICO} DESTINATION ${STAGE})
file(COPY ${QM} DESTINATION ${STAGE}/translations)
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S" UTC)
# faketime reads that date in the local time zone: in UTC, whatever the
# builder's, or the summary's times would follow it.
set(ENV{TZ} UTC)
execute_process(COMMAND touch -h -d @${EPOCH} ${STAGE}/kelf.exe ${STAGE}/kelf.ico
                        ${STAGE}/translations/qtbase_de.qm COMMAND_ERROR_IS_FATAL ANY)

set(contents "")
foreach(f kelf.exe kelf.ico translations/qtbase_de.qm)
  file(SHA256 ${STAGE}/${f} sum)
  string(APPEND contents "${f} ${sum}\n")
endforeach()
set(namespace D8F6D7D0-C8AC-4D32-ADC3-0899F1CDCF5A)
string(UUID KELF_PRODUCT_CODE NAMESPACE ${namespace} NAME "product ${VERSION}" TYPE SHA1 UPPER)
string(UUID KELF_PACKAGE_CODE NAMESPACE ${namespace} NAME "package ${VERSION}\n${contents}" TYPE SHA1 UPPER)
set(KELF_VERSION ${VERSION})
configure_file(${WXS} ${STAGE}/kelf.wxs @ONLY)

# wixl takes the files' names as they are written, relative to the stage.
execute_process(COMMAND ${FAKETIME} -f "${date}" ${WIXL} -a x64 -o ${OUT}.new kelf.wxs
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${FAKETIME} -f "${date}" ${MSIBUILD} ${OUT}.new
                        -s "KELF ${VERSION}" "The KELF developers" "x64;1031" "{${KELF_PACKAGE_CODE}}"
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUT}.new ${OUT})
