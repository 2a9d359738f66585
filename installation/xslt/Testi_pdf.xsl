<?xml version="1.0" encoding="UTF-8"?>
<!--
  What the PDF style sheets share (xsl:include), for the texts they print:

  "data"  a date of the document (dd-mm-yyyy, or dd/mm/yyyy as the grid
          shows it) as every PDF prints it, dd/mm/yyyy;
  "testo" a text of the host cut to what fits where it prints, ending in
          "…", with break opportunities in a run longer than its column,
          so that no text runs over the cells beside it.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!--
    A date of the document (dd-mm-yyyy, or dd/mm/yyyy as the grid shows
    it) as every PDF prints it: dd/mm/yyyy. Any other text as it is, cut
    to the width of a date.
  -->
  <xsl:template name="data">
    <xsl:param name="data"/>
    <xsl:variable name="d" select="string($data)"/>
    <xsl:variable name="separatore" select="substring($d, 3, 1)"/>
    <xsl:choose>
      <xsl:when test="string-length($d) = 10 and contains('-/.', $separatore)
          and substring($d, 6, 1) = $separatore
          and string-length(translate($d, '0123456789', '')) = 2">
        <xsl:value-of select="translate($d, '-.', '//')"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="testo">
          <xsl:with-param name="testo" select="$d"/>
          <xsl:with-param name="massimo" select="20"/>
          <xsl:with-param name="parola" select="10"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!--
    A text of the host where it prints: its blanks made one, at most
    `massimo` characters (a longer one is cut and ends in "…"), and a run of
    more than `parola` characters without a blank broken every `parola`
    characters by a zero-width space, where a line may break. The cut comes
    first, so a text of any length costs a few steps.
  -->
  <xsl:template name="testo">
    <xsl:param name="testo"/>
    <xsl:param name="massimo"/>
    <xsl:param name="parola"/>
    <xsl:variable name="intero" select="normalize-space($testo)"/>
    <xsl:variable name="tagliato">
      <xsl:choose>
        <xsl:when test="string-length($intero) &gt; $massimo">
          <xsl:value-of
              select="concat(normalize-space(substring($intero, 1, $massimo - 1)), '…')"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="$intero"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:call-template name="spezzabile">
      <xsl:with-param name="testo" select="string($tagliato)"/>
      <xsl:with-param name="lunghezza" select="$parola"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="spezzabile">
    <xsl:param name="testo"/>
    <xsl:param name="lunghezza"/>
    <xsl:choose>
      <xsl:when test="contains($testo, ' ')">
        <xsl:call-template name="parola">
          <xsl:with-param name="parola" select="substring-before($testo, ' ')"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
        <xsl:text> </xsl:text>
        <xsl:call-template name="spezzabile">
          <xsl:with-param name="testo" select="substring-after($testo, ' ')"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="parola">
          <xsl:with-param name="parola" select="$testo"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="parola">
    <xsl:param name="parola"/>
    <xsl:param name="lunghezza"/>
    <xsl:choose>
      <xsl:when test="string-length($parola) &gt; $lunghezza">
        <xsl:value-of select="substring($parola, 1, $lunghezza)"/>
        <xsl:text>&#x200B;</xsl:text>
        <xsl:call-template name="parola">
          <xsl:with-param name="parola" select="substring($parola, $lunghezza + 1)"/>
          <xsl:with-param name="lunghezza" select="$lunghezza"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$parola"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
